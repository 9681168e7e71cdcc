/*
 * Reports a mass run's progress on a stream. On a terminal it redraws one bar in place with a
 * carriage return; otherwise it writes plain lines. finish ends an open bar's line, so each
 * operator's name starts on a fresh line.
 */
#include "app/VerificaProgress.h"

#include <QByteArray>
#include <unistd.h>

namespace {

constexpr int kBarWidth = 40;
constexpr int kLineEvery = 1000;

}  // namespace

StderrProgress::StderrProgress(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) != 0) {}

void StderrProgress::operatorStarted(const QString& orag)
{
    finish();
    std::fprintf(out_, "In elaborazione: %s\n", orag.toLocal8Bit().constData());
}

void StderrProgress::recordsCounted(int total)
{
    if (terminal_)
        drawBar(0, total);
    else
        std::fprintf(out_, "%d anagrafiche da verificare\n", total);
    std::fflush(out_);
}

void StderrProgress::recordStarted(int done, int total)
{
    if (terminal_)
        drawBar(done, total);
    else if (done % kLineEvery == 0 || done == total)
        std::fprintf(out_, "%d/%d\n", done, total);
    std::fflush(out_);
}

void StderrProgress::drawBar(int done, int total)
{
    // The 64-bit product keeps done times 40 from overflowing. For example, 250 of 1000 fills 10
    // cells, and a zero total draws an empty bar.
    const int filled = total > 0 ? int(qint64(done) * kBarWidth / total) : 0;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(kBarWidth - filled, '.');
    std::fprintf(out_, "\r[%s] %d/%d", bar.constData(), done, total);
    barOpen_ = true;
}

void StderrProgress::finish()
{
    if (barOpen_)
        std::fputc('\n', out_);
    barOpen_ = false;
    std::fflush(out_);
}
