/*
 * Talks to a running service over loopback: StatusOf fetches and parses its state, and SearchLoad
 * keeps three client threads posting the same search until Stop, sorting each reply as answered or
 * failed.
 */
#include "ServiceClients.h"

#include "protocol/SoapRequestText.h"

#include <QJsonDocument>
#include <httplib.h>

namespace kivo::service::test {

QJsonObject StatusOf(int port)
{
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Get("/stato");
    // A lost connection or any status other than 200 gives an empty object.
    if (!res || res->status != 200) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
}

SearchLoad::SearchLoad(int port)
{
    for (int c = 0; c < 3; ++c)
        threads_.emplace_back([this, port] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            const std::string body = SearchRequestText("http://kivo.local/ricerca/", "OSAMA BIN LADEN");
            while (!stop_) {
                const auto res = client.Post("/ask_kivo.asmx", body, "application/soap+xml; charset=utf-8");
                const bool found = res && res->status == 200 &&
                                   res->body.find("<dborigine>USA</dborigine><id_db_origine>6365<") != std::string::npos;
                // Only a reply carrying entry 6365 of the USA list counts as answered; anything
                // else, a lost connection included, counts as failed.
                ++(found ? answered_ : failed_);
            }
        });
}

void SearchLoad::Stop()
{
    stop_ = true;
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

}  // namespace kivo::service::test
