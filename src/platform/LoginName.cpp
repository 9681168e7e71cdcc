#include "platform/LoginName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString LoginName()
{
    // The account database names the effective user even where USER is unset or was changed.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}
