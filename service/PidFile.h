#pragma once
// The service's PID file: written once the service listens, so that kivo-liste (or an init
// system) can send it SIGHUP; removed when the service ends, so a stale one names no process.

#include <string>

namespace kivo::service {

class PidFile {
public:
    explicit PidFile(std::string path);  // "" for none
    ~PidFile();
    PidFile(const PidFile&) = delete;
    PidFile& operator=(const PidFile&) = delete;

    // Writes this process's id (through a temporary file and a rename, so no reader sees half of
    // it); false when it cannot be written. True when there is no PID file to write.
    bool Write();

private:
    std::string path_;
    bool written_ = false;
};

}  // namespace kivo::service
