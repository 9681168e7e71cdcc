#pragma once
// Lays the pieces of a report out on a thread of its own while the caller draws the pieces already
// laid out: layout and drawing cost about the same, so on two cores a long report takes about
// half as long. Only a few laid-out pieces wait at a time, so memory stays that of a few pages.
// A report of one piece is laid out on the caller's thread, when asked for.
//
// Text laid out on a thread goes on using that thread's fonts. The thread therefore stays until
// this object is destroyed, which has to come after everything drawn from its pieces is finished
// (the PDF writer gone), so that the fonts are let go on the thread that made them.

#include "reports/PdfPagesFlow.h"
#include "reports/PdfPagesPieces.h"

#include <QFont>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

class PieceLayoutThread {
public:
    // `font` is called on the layout thread for each piece, so that no font object is shared
    // between the threads.
    PieceLayoutThread(const std::vector<HtmlPiece>& pieces, qreal width, std::function<QFont()> font);
    ~PieceLayoutThread();
    PieceLayoutThread(const PieceLayoutThread&) = delete;
    PieceLayoutThread& operator=(const PieceLayoutThread&) = delete;

    // The next piece, laid out and handed to the calling thread; null after the last one. What the
    // layout threw is thrown here.
    std::unique_ptr<LaidOutPiece> next();
    // A piece drawn, given back to be let go on the thread that made it: memory freed by the thread
    // that allocated it is reused there, instead of both threads contending for the allocator.
    void giveBack(std::unique_ptr<LaidOutPiece> piece);

private:
    void layOutAll();
    bool hand(std::unique_ptr<LaidOutPiece> piece);  // false when the reader has gone
    void letSpentGo();

    const std::vector<HtmlPiece>& pieces_;
    const qreal width_;
    const std::function<QFont()> font_;
    QThread* const reader_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<LaidOutPiece>> ready_;  // laid out, waiting to be drawn
    std::deque<std::unique_ptr<LaidOutPiece>> spent_;  // drawn, waiting to be let go
    bool finished_ = false;  // every piece handed over, or the layout failed
    bool closing_ = false;   // the reader is done: stop laying out, and let the thread end
    std::exception_ptr failure_;
    std::unique_ptr<QThread> thread_;  // none for a report of one piece
};
