#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace platform {

// The station's "registry": a tree of keys holding named text values, kept in
// one file of the user's config folder. Key paths use "\" separators relative
// to the root; key and value names match case-insensitively, the first
// writer's spelling is kept. Every change is written to disk at once through a
// temporary file and a rename, so a crash leaves either the old or the new file.
class SettingsStore {
public:
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The current user's store: $KIOSK_SETTINGS_FILE, else
    // <generic config>/lumera/registry.json.
    static SettingsStore& user();
    static QString defaultFilePath();

    QString filePath() const;
    // Re-reads the file; false when it exists but cannot be read or parsed
    // (the tree is then empty).
    bool reload();

    bool keyExists(const QString& key) const;
    QStringList subkeys(const QString& key) const;
    QStringList valueNames(const QString& key) const;
    bool valueExists(const QString& key, const QString& name) const;

    QString readString(const QString& key, const QString& name, const QString& def = {}) const;
    int readInteger(const QString& key, const QString& name, int def) const;
    bool readBool(const QString& key, const QString& name, bool def) const;

    bool writeString(const QString& key, const QString& name, const QString& value);
    bool writeInteger(const QString& key, const QString& name, int value);
    bool writeBool(const QString& key, const QString& name, bool value);

    bool createKey(const QString& key);
    bool deleteValue(const QString& key, const QString& name);
    bool deleteKey(const QString& key);
    bool copyKey(const QString& from, const QString& to);

    // Text of the last failure (parse or write), for the log.
    QString lastError() const;

    struct Node; // the tree's node; internal to the implementation

private:
    struct FileStamp {
        bool exists = false;
        qint64 size = -1;
        qint64 inode = -1;
        qint64 mtimeNs = -1;
        bool operator==(const FileStamp&) const = default;
    };

    bool loadLocked();
    void refreshLocked() const;
    bool saveLocked(const Node& tree);
    template <typename F> bool modify(F&& change);
    static FileStamp stampOf(const QString& path);

    QString m_path;
    mutable std::recursive_mutex m_mutex;
    mutable std::unique_ptr<Node> m_root;
    mutable FileStamp m_stamp;
    mutable QString m_error;
    mutable bool m_corrupt = false;
};

// Ini-style view of one key: a section is a subkey path relative to the key,
// an empty section is the key itself.
class RegIniFile {
public:
    RegIniFile(SettingsStore& store, const QString& key);

    QString readString(const QString& section, const QString& name, const QString& def) const;
    int readInteger(const QString& section, const QString& name, int def) const;
    bool readBool(const QString& section, const QString& name, bool def) const;
    bool writeString(const QString& section, const QString& name, const QString& value);
    bool writeInteger(const QString& section, const QString& name, int value);
    bool writeBool(const QString& section, const QString& name, bool value);

    QString key() const { return m_key; }

private:
    QString path(const QString& section) const;

    SettingsStore& m_store;
    QString m_key;
};

} // namespace platform
