#pragma once
// Clients of a running service for the tests that change its lists under it: its state, and a
// load of searches that must keep being answered meanwhile.

#include <QJsonObject>

#include <atomic>
#include <thread>
#include <vector>

namespace kivo::service::test {

// GET /stato, parsed; empty when there is no such answer.
QJsonObject StatusOf(int port);

// Clients searching a name that the US list holds only as an alias (OSAMA BIN LADEN, entry 6365),
// without pause, counting answers without it.
class SearchLoad {
public:
    explicit SearchLoad(int port);
    ~SearchLoad() { Stop(); }
    void Stop();
    int answered() const { return answered_; }
    int failed() const { return failed_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::atomic<int> failed_{0};
    std::vector<std::thread> threads_;
};

}  // namespace kivo::service::test
