#include "reports/PieceLayoutThread.h"

#include <QThread>

namespace {

// Pieces laid out ahead of the one being drawn.
constexpr size_t kPiecesAhead = 2;

}  // namespace

PieceLayoutThread::PieceLayoutThread(const std::vector<HtmlPiece>& pieces, qreal width, std::function<QFont()> font)
    : pieces_(pieces), width_(width), font_(std::move(font)), reader_(QThread::currentThread()) {
    // A thread starts with no fonts loaded: for a report of one piece that costs more than it saves.
    if (pieces_.size() > 1) {
        thread_.reset(QThread::create([this] { layOutAll(); }));
        thread_->start();
    }
}

PieceLayoutThread::~PieceLayoutThread() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        while (!ready_.empty()) {  // pieces never drawn
            ready_.front()->handTo(thread_.get());
            spent_.push_back(std::move(ready_.front()));
            ready_.pop_front();
        }
    }
    changed_.notify_all();
    if (thread_)
        thread_->wait();
}

void PieceLayoutThread::layOutAll() {
    try {
        QList<QTextLength> columns;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            letSpentGo();
            const bool goesOn = i > 0 && pieces_[i - 1].tableGoesOn;
            // A font of its own for each piece: the fonts a piece resolved here are resolved again
            // where it is drawn, and a font shared with the next piece would go back and forth.
            auto piece = std::make_unique<LaidOutPiece>(pieces_[i], width_, font_(), goesOn ? columns : QList<QTextLength>());
            columns = piece->lastTableColumns();
            if (!hand(std::move(piece)))
                break;
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
    // The pieces drawn from now on come back to be let go here, until the reader is done.
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return closing_ || !spent_.empty(); });
        const bool closing = closing_;
        lock.unlock();
        letSpentGo();
        if (closing)
            break;
    }
}

void PieceLayoutThread::letSpentGo() {
    std::deque<std::unique_ptr<LaidOutPiece>> spent;
    {
        std::lock_guard lock(mutex_);
        spent.swap(spent_);
    }
    spent.clear();
}

bool PieceLayoutThread::hand(std::unique_ptr<LaidOutPiece> piece) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closing_ || ready_.size() < kPiecesAhead; });
    if (closing_)
        return false;  // the piece is let go here, on its own thread
    piece->handTo(reader_);
    ready_.push_back(std::move(piece));
    changed_.notify_all();
    return true;
}

std::unique_ptr<LaidOutPiece> PieceLayoutThread::next() {
    if (!thread_) {  // the only piece, laid out here
        if (finished_ || pieces_.empty())
            return nullptr;
        finished_ = true;
        return std::make_unique<LaidOutPiece>(pieces_.front(), width_, font_(), QList<QTextLength>());
    }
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

void PieceLayoutThread::giveBack(std::unique_ptr<LaidOutPiece> piece) {
    if (!thread_ || !piece)
        return;
    piece->handTo(thread_.get());
    {
        std::lock_guard lock(mutex_);
        spent_.push_back(std::move(piece));
    }
    changed_.notify_all();
}
