/*
 * Starts a ListServer on its own thread for the lifetime of a test object and stops it on
 * destruction; Samples shares the static sample index through a deleter that does nothing.
 */
#include "RunningServer.h"

#include "ListsFixture.h"

#include <gtest/gtest.h>

namespace kivo::service::test {

ServiceOptions TestOptions()
{
    ServiceOptions options;
    // Port 0 lets the system choose a free port; the chosen one is read back through port().
    options.port = 0;
    options.workers = 4;
    return options;
}

std::shared_ptr<const ListIndex> Samples()
{
    return std::shared_ptr<const ListIndex>(&SampleIndex(), [](const ListIndex*) {});
}

RunningServer::RunningServer(std::shared_ptr<const ListIndex> index, ServiceOptions options)
{
    server_ = std::make_unique<ListServer>(std::move(options), std::move(index), log_);
    // Bind runs before the serving thread starts, so the port is known when the constructor
    // returns.
    EXPECT_TRUE(server_->Bind());
    thread_ = std::thread([this] { server_->Run(); });
}

RunningServer::~RunningServer()
{
    // Run must return after Stop, or the join below waits forever.
    server_->Stop();
    thread_.join();
}

}  // namespace kivo::service::test
