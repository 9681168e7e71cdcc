#include "reports/PieceLayoutThread.h"

#include <QThread>

namespace {

// Pieces laid out ahead of the one being drawn.
constexpr size_t kPiecesAhead = 2;

}  // namespace

PieceLayoutThread::PieceLayoutThread(const std::vector<HtmlPiece>& pieces, qreal width, std::function<QFont()> font)
    : pieces_(pieces), width_(width), font_(std::move(font)), reader_(QThread::currentThread()) {
    thread_.reset(QThread::create([this] { layOutAll(); }));
    thread_->start();
}

PieceLayoutThread::~PieceLayoutThread() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        ready_.clear();  // pieces never drawn go before the thread whose fonts they use
    }
    changed_.notify_all();
    thread_->wait();
}

void PieceLayoutThread::layOutAll() {
    try {
        const QFont font = font_();
        QList<QTextLength> columns;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const bool goesOn = i > 0 && pieces_[i - 1].tableGoesOn;
            auto piece = std::make_unique<LaidOutPiece>(pieces_[i], width_, font, goesOn ? columns : QList<QTextLength>());
            columns = piece->lastTableColumns();
            piece->handTo(reader_);
            if (!hand(std::move(piece)))
                break;
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    std::unique_lock lock(mutex_);
    finished_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return closing_; });
}

bool PieceLayoutThread::hand(std::unique_ptr<LaidOutPiece> piece) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closing_ || ready_.size() < kPiecesAhead; });
    if (closing_)
        return false;
    ready_.push_back(std::move(piece));
    changed_.notify_all();
    return true;
}

std::unique_ptr<LaidOutPiece> PieceLayoutThread::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
    if (!ready_.empty()) {
        std::unique_ptr<LaidOutPiece> piece = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
        return piece;
    }
    if (failure_)
        std::rethrow_exception(failure_);
    return nullptr;
}
