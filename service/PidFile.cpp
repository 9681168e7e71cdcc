/*
 * Writes and removes the service's PID file; the destructor deletes the path only after a
 * successful Write.
 */
#include "PidFile.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace kivo::service {

PidFile::PidFile(std::string path) : path_(std::move(path)) {}

PidFile::~PidFile()
{
    if (written_) std::remove(path_.c_str());
}

bool PidFile::Write()
{
    if (path_.empty()) return true;
    const std::string temporary = path_ + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << getpid() << "\n";
        if (!out.flush()) return false;
    }
    written_ = std::rename(temporary.c_str(), path_.c_str()) == 0;
    // On failure the temporary file is removed, so none is left beside the path.
    if (!written_) std::remove(temporary.c_str());
    return written_;
}

}  // namespace kivo::service
