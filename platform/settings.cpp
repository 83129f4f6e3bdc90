#include "settings.h"

#include "errors.h"
#include "files.h"
#include "ini.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace platform {

namespace {

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

IniDocument LoadDocument(const std::string& app) {
    std::ifstream in(SettingsFilePath(app), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return IniDocument::Parse(text.str());
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The other program may read at any moment, so the file is replaced whole through a rename.
int StoreDocument(const std::string& app, const IniDocument& document) {
    ::mkdir(ConfigFolder().c_str(), 0700);
    return WriteFileReplacing(SettingsFilePath(app), document.Format());
}

} // namespace

std::string SettingsFilePath(const std::string& app) {
    return ConfigFolder() + "/" + app + ".ini";
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    return LoadDocument(app).Get(section, key).value_or(defaultValue);
}

int SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                const std::string& value) {
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value) ||
        key.find('=') != std::string::npos || key.empty())
        return ErrPathFileAccess;
    IniDocument document = LoadDocument(app);
    document.Set(section, key, value);
    return StoreDocument(app, document);
}

int DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
    IniDocument document = LoadDocument(app);
    if (!document.Remove(section, key))
        return ErrNone;
    return StoreDocument(app, document);
}

} // namespace platform
