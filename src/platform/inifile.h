#pragma once

#include <QList>
#include <QString>

namespace platform {

// Reader of the program's ini file that takes values as written: QSettings
// would eat the backslashes of "srv/3050:C:\Bazy\x.fdb" and split "1,2,3".
class IniFile {
public:
    explicit IniFile(const QString& path);

    bool isLoaded() const;
    // Section and name match case-insensitively; the first match wins.
    QString value(const QString& section, const QString& name, const QString& def = {}) const;

    // Creates or replaces the line "name=value" in the section (adding the
    // section when missing), keeping every other line; written atomically.
    static bool writeValue(const QString& path, const QString& section, const QString& name,
                           const QString& value);

private:
    struct Entry {
        QString section;
        QString name;
        QString value;
    };
    QList<Entry> m_entries;
    bool m_loaded = false;
};

} // namespace platform
