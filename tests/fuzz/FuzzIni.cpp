// The settings file reader on any file content, for the keys the program reads.

#include "ScratchFile.h"
#include "platform/IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchPath("configurazione.ini");
    fuzz::WriteScratch(path, data, size);
    const QString file = QString::fromStdString(path);
    const char* keys[][2] = {{"opzioni", "PC"}, {"servizio", "Host"}, {"servizio", "Namespace"}, {"siti", "PaginaUE"}};
    for (const auto& [section, key] : keys) {
        // The profile API hands back at most 127 characters.
        if (ReadIniValue(file, QString::fromLatin1(section), QString::fromLatin1(key)).size() > 127) std::abort();
    }
    return 0;
}
