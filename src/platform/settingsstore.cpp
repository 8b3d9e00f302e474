/*
 * Keeps a tree of keys and named text values, all names compared case-insensitively, persisted as
 * one JSON file carrying a format tag, and offers registry-like reads and writes addressed by
 * backslash-separated key paths. Every public call takes m_mutex, and each lookup or change first
 * compares the file's stat stamp with the one from the last load or save and reloads on any
 * difference, so another writer's change is seen on the next call. Changes go through modify,
 * which edits a copy, saves it via QSaveFile and only then swaps it in. A file that fails to parse
 * leaves the store empty and is copied to a ".corrupt" file before the next save. RegIniFile maps
 * section and name pairs onto subkeys of one key.
 */
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace platform {

namespace {
// Far above any real settings tree.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
} // namespace

// Values keep insertion order and the spelling of the name first given; subkeys live in a vector,
// so pointers to them become invalid when that vector grows.
struct SettingsStore::Node {
    QString name;
    QList<std::pair<QString, QString>> values;
    std::vector<Node> keys;

    Node* child(const QString& n)
    {
        for (Node& k : keys)
            if (k.name.compare(n, Qt::CaseInsensitive) == 0)
                return &k;
        return nullptr;
    }
    // Reuses the non-const search, which changes nothing.
    const Node* child(const QString& n) const { return const_cast<Node*>(this)->child(n); }

    int valueIndex(const QString& n) const
    {
        for (int i = 0; i < values.size(); ++i)
            if (values[i].first.compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Replacing keeps the stored spelling and position: setValue("PORT", "2") on ("Port", "1")
    // gives ("Port", "2").
    void setValue(const QString& n, const QString& data)
    {
        const int i = valueIndex(n);
        if (i >= 0)
            values[i].second = data;
        else
            values.append({n, data});
    }

    // Values and subkeys of src go into this node; existing names are overwritten.
    void merge(const Node& src)
    {
        // Missing subkeys are created empty and then filled recursively, so the whole source
        // subtree is deep-copied.
        for (const auto& v : src.values)
            setValue(v.first, v.second);
        for (const Node& k : src.keys) {
            Node* dst = child(k.name);
            if (!dst) {
                keys.push_back(Node{k.name, {}, {}});
                // Taken right after push_back and used before the next one, so the pointer stays
                // valid.
                dst = &keys.back();
            }
            dst->merge(k);
        }
    }
};

namespace {

const char* const kFormat = "lumera.kiosk settings";

QStringList splitKey(const QString& key)
{
    // Empty parts are dropped: "A\\\\B\\" gives ["A", "B"], and "" gives an empty list, meaning
    // the root.
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

} // namespace

using Node = SettingsStore::Node;

// The empty key yields the root itself; the first missing part yields null.
static const SettingsStore::Node* findNode(const SettingsStore::Node& root, const QString& key)
{
    const SettingsStore::Node* n = &root;
    for (const QString& part : splitKey(key)) {
        n = n->child(part);
        if (!n)
            return nullptr;
    }
    return n;
}

// Creates each missing key along the path; the returned pointer is valid only until a keys vector
// on that path grows.
static SettingsStore::Node* makeNode(SettingsStore::Node& root, const QString& key)
{
    SettingsStore::Node* n = &root;
    for (const QString& part : splitKey(key)) {
        SettingsStore::Node* c = n->child(part);
        if (!c) {
            n->keys.push_back(SettingsStore::Node{part, {}, {}});
            c = &n->keys.back();
        }
        n = c;
    }
    return n;
}

// The root has no name; every node gets both arrays, even when empty.
static QJsonObject toJson(const SettingsStore::Node& n, bool isRoot)
{
    QJsonObject o;
    if (!isRoot)
        o.insert(QStringLiteral("name"), n.name);
    QJsonArray values;
    for (const auto& v : n.values) {
        QJsonObject vo;
        vo.insert(QStringLiteral("name"), v.first);
        vo.insert(QStringLiteral("data"), v.second);
        values.append(vo);
    }
    QJsonArray keys;
    for (const SettingsStore::Node& k : n.keys)
        keys.append(toJson(k, false));
    o.insert(QStringLiteral("values"), values);
    o.insert(QStringLiteral("keys"), keys);
    return o;
}

// Fills n and stops at the first structural fault with a message in error, leaving n partly
// filled. Missing "values" or "keys" read as empty lists. Names must be non-empty and free of
// '\\', which separates path parts.
static bool fromJson(const QJsonObject& o, SettingsStore::Node& n, bool isRoot, QString& error)
{
    if (!isRoot) {
        const QJsonValue name = o.value(QStringLiteral("name"));
        if (!name.isString() || name.toString().isEmpty()
            || name.toString().contains(QLatin1Char('\\'))) {
            error = QStringLiteral("a key without a valid name");
            return false;
        }
        n.name = name.toString();
    }
    const QJsonValue values = o.value(QStringLiteral("values"));
    if (!values.isUndefined() && !values.isArray()) {
        error = QStringLiteral("\"values\" of key \"%1\" is not a list").arg(n.name);
        return false;
    }
    for (const QJsonValue& v : values.toArray()) {
        const QJsonObject vo = v.toObject();
        const QJsonValue name = vo.value(QStringLiteral("name"));
        const QJsonValue data = vo.value(QStringLiteral("data"));
        // A non-object entry converts to an empty object, so it is caught by either test.
        if (!v.isObject() || !name.isString()) {
            error = QStringLiteral("a value without a name in key \"%1\"").arg(n.name);
            return false;
        }
        // A number stands for a 32-bit registry value: it reads as the decimal
        // text of the signed integer, so 4294967295 gives "-1". A value that is no such
        // number and no text is left out; the rest of the tree stays.
        const double d = data.toDouble();
        // For example, 3000000000 becomes "-1294967296" and -5 stays "-5"; 1.5, true and null are
        // dropped with a warning.
        if (data.isDouble() && d >= -2147483648.0 && d <= 4294967295.0 && d == std::floor(d)) {
            const qint64 v = qint64(d);
            n.setValue(name.toString(), QString::number(v >= 0 ? qint64(qint32(quint32(v))) : v));
        } else if (data.isString()) {
            n.setValue(name.toString(), data.toString());
        } else {
            qWarning("settings: value \"%s\" of key \"%s\" is neither text nor a 32-bit number; left out",
                     qPrintable(name.toString()), qPrintable(n.name));
        }
    }
    const QJsonValue keys = o.value(QStringLiteral("keys"));
    if (!keys.isUndefined() && !keys.isArray()) {
        error = QStringLiteral("\"keys\" of key \"%1\" is not a list").arg(n.name);
        return false;
    }
    for (const QJsonValue& k : keys.toArray()) {
        if (!k.isObject()) {
            error = QStringLiteral("a subkey of \"%1\" is not an object").arg(n.name);
            return false;
        }
        SettingsStore::Node c;
        if (!fromJson(k.toObject(), c, false, error))
            return false;
        // Duplicate subkey names in the file are merged into the first, later values overwriting
        // earlier ones.
        if (SettingsStore::Node* same = n.child(c.name))
            same->merge(c);
        else
            n.keys.push_back(std::move(c));
    }
    return true;
}

// A failed load leaves an empty but usable store, with the reason in lastError.
SettingsStore::SettingsStore(const QString& filePath)
    : m_path(filePath), m_root(std::make_unique<Node>())
{
    std::lock_guard lock(m_mutex);
    loadLocked();
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultFilePath()
{
    const QString env = qEnvironmentVariable("KIOSK_SETTINGS_FILE");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/lumera/registry.json");
}

// Built on first call, so the path is taken from the environment at that moment and later changes
// are not seen.
SettingsStore& SettingsStore::user()
{
    static SettingsStore store(defaultFilePath());
    return store;
}

QString SettingsStore::filePath() const
{
    return m_path;
}

QString SettingsStore::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

// A missing file gives the default stamp with exists false; the inode lets a replaced file be
// noticed even when size and time match.
SettingsStore::FileStamp SettingsStore::stampOf(const QString& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.inode = qint64(st.st_ino);
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

bool SettingsStore::reload()
{
    std::lock_guard lock(m_mutex);
    return loadLocked();
}

// The caller must hold m_mutex. The tree and the corrupt flag are reset first, so every failure
// leaves an empty tree; the stamp is taken up front, so a failed load is not retried until the
// file changes.
bool SettingsStore::loadLocked()
{
    m_stamp = stampOf(m_path);
    m_root = std::make_unique<Node>();
    m_corrupt = false;
    if (!m_stamp.exists)
        return true;
    // Only a regular file of sane size is read: a FIFO or a device at the path would hang
    // the start or never end. Opened without blocking, then checked on what was opened.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        m_error = QStringLiteral("cannot read %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        qWarning("settings: %s", qPrintable(m_error));
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
        m_error = !S_ISREG(st.st_mode) ? QStringLiteral("%1 is not a regular file; starting with empty settings").arg(m_path)
                                       : QStringLiteral("%1 is too large; starting with empty settings").arg(m_path);
        ::close(fd);
        qWarning("settings: %s", qPrintable(m_error));
        // Only a regular file that is too large gets the backup; a non-regular path is never
        // copied.
        m_corrupt = S_ISREG(st.st_mode); // kept aside on the next write
        return false;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_error = QStringLiteral("cannot read %1: %2").arg(m_path, f.errorString());
        qWarning("settings: %s", qPrintable(m_error));
        return false;
    }
    // Reads at most kMaxFileSize bytes; the size was checked above.
    const QByteArray data = f.read(kMaxFileSize);
    // An empty or whitespace-only file means no settings, without an error or the corrupt flag.
    if (data.trimmed().isEmpty())
        return true;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    QString error;
    Node root;
    // Tried in order: parse failure, wrong format tag, missing root object, faults in the tree.
    // Parsing goes into a local root, so m_root stays empty when any of them hits.
    if (doc.isNull())
        error = pe.errorString();
    else if (!doc.isObject()
             || doc.object().value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        error = QStringLiteral("not a settings file");
    else if (!doc.object().value(QStringLiteral("root")).isObject())
        error = QStringLiteral("no root key");
    else
        fromJson(doc.object().value(QStringLiteral("root")).toObject(), root, true, error);
    if (!error.isEmpty()) {
        m_error = QStringLiteral("%1 is damaged (%2); starting with empty settings").arg(m_path, error);
        qWarning("settings: %s", qPrintable(m_error));
        m_corrupt = true;
        return false;
    }
    *m_root = std::move(root);
    return true;
}

// Another process (or another store on the same file) may have replaced the
// file; the registry it stands for is shared, so pick the change up.
void SettingsStore::refreshLocked() const
{
    // Any stamp difference reloads, including deletion, which empties the tree; const readers need
    // the const_cast because reloading changes state.
    if (!(stampOf(m_path) == m_stamp))
        const_cast<SettingsStore*>(this)->loadLocked();
}

// Writes the given tree, not m_root, so modify can save a candidate before adopting it.
bool SettingsStore::saveLocked(const Node& tree)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_error = QStringLiteral("cannot create the folder of %1").arg(m_path);
        qWarning("settings: %s", qPrintable(m_error));
        return false;
    }
    // Keep a damaged file for inspection instead of silently replacing it.
    if (m_corrupt && QFile::exists(m_path)) {
        const QString backup = m_path + QStringLiteral(".corrupt");
        // An older backup is replaced by the current damaged file.
        QFile::remove(backup);
        QFile::copy(m_path, backup);
    }
    QJsonObject top;
    top.insert(QStringLiteral("format"), QString::fromLatin1(kFormat));
    top.insert(QStringLiteral("version"), 1);
    top.insert(QStringLiteral("root"), toJson(tree, true));
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, f.errorString());
        qWarning("settings: %s", qPrintable(m_error));
        return false;
    }
    const QByteArray data = QJsonDocument(top).toJson(QJsonDocument::Indented);
    if (f.write(data) != data.size() || !f.commit()) {
        // A short write with no error code set is reported as an incomplete write.
        m_error = QStringLiteral("cannot write %1: %2")
                      .arg(m_path, f.error() == QFileDevice::NoError ? QStringLiteral("incomplete write")
                                                                      : f.errorString());
        qWarning("settings: %s", qPrintable(m_error));
        return false;
    }
    // Refreshing the stamp keeps this store from reloading its own write; the file is good again,
    // so the corrupt flag is cleared.
    m_stamp = stampOf(m_path);
    m_corrupt = false;
    return true;
}

// Applies a change to a copy of the tree and keeps it only once it is on disk,
// so a failed write leaves memory and file as they were.
template <typename F> bool SettingsStore::modify(F&& change)
{
    std::lock_guard lock(m_mutex);
    // Refreshing first applies the change to the latest file contents. A change returning false
    // writes nothing and leaves m_error untouched.
    refreshLocked();
    Node copy = *m_root;
    if (!change(copy))
        return false;
    if (!saveLocked(copy))
        return false;
    *m_root = std::move(copy);
    return true;
}

bool SettingsStore::keyExists(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    return findNode(*m_root, key) != nullptr;
}

QStringList SettingsStore::subkeys(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    QStringList out;
    if (const Node* n = findNode(*m_root, key))
        for (const Node& k : n->keys)
            out.append(k.name);
    return out;
}

QStringList SettingsStore::valueNames(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    QStringList out;
    if (const Node* n = findNode(*m_root, key))
        for (const auto& v : n->values)
            out.append(v.first);
    return out;
}

bool SettingsStore::valueExists(const QString& key, const QString& name) const
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const Node* n = findNode(*m_root, key);
    return n && n->valueIndex(name) >= 0;
}

QString SettingsStore::readString(const QString& key, const QString& name, const QString& def) const
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const Node* n = findNode(*m_root, key);
    if (!n)
        return def;
    const int i = n->valueIndex(name);
    return i >= 0 ? n->values[i].second : def;
}

int SettingsStore::readInteger(const QString& key, const QString& name, int def) const
{
    bool ok = false;
    // Goes through readString, which takes the lock itself. " 42 " gives 42; "4.2", "", or a
    // number beyond int range gives def.
    const int v = readString(key, name).trimmed().toInt(&ok, 10);
    return ok ? v : def;
}

bool SettingsStore::readBool(const QString& key, const QString& name, bool def) const
{
    bool ok = false;
    // Any non-zero integer is true: "2" gives true, while "yes" gives def.
    const qlonglong v = readString(key, name).trimmed().toLongLong(&ok, 10);
    return ok ? v != 0 : def;
}

bool SettingsStore::writeString(const QString& key, const QString& name, const QString& value)
{
    return modify([&](Node& root) {
        makeNode(root, key)->setValue(name, value);
        return true;
    });
}

bool SettingsStore::writeInteger(const QString& key, const QString& name, int value)
{
    return writeString(key, name, QString::number(value));
}

bool SettingsStore::writeBool(const QString& key, const QString& name, bool value)
{
    // Stored as the text "1" or "0", which readBool and readInteger both accept.
    return writeString(key, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::createKey(const QString& key)
{
    {
        // The lock is released before modify, which takes it again; an existing key returns true
        // without writing.
        std::lock_guard lock(m_mutex);
        refreshLocked();
        if (findNode(*m_root, key))
            return true;
    }
    return modify([&](Node& root) {
        makeNode(root, key);
        return true;
    });
}

bool SettingsStore::deleteValue(const QString& key, const QString& name)
{
    // A missing key or value makes the change fail, so nothing is written and false is returned.
    return modify([&](Node& root) {
        Node* n = const_cast<Node*>(findNode(root, key));
        const int i = n ? n->valueIndex(name) : -1;
        if (i < 0)
            return false;
        n->values.removeAt(i);
        return true;
    });
}

bool SettingsStore::deleteKey(const QString& key)
{
    const QStringList parts = splitKey(key);
    // A key made only of separators names the root.
    if (parts.isEmpty()) {
        std::lock_guard lock(m_mutex);
        m_error = QStringLiteral("the root key cannot be deleted");
        return false;
    }
    return modify([&](Node& root) {
        // For a top-level key the parent path is "", which findNode resolves to the root.
        Node* parent = const_cast<Node*>(findNode(root, parts.mid(0, parts.size() - 1).join('\\')));
        if (!parent)
            return false;
        for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it) {
            if (it->name.compare(parts.last(), Qt::CaseInsensitive) == 0) {
                // Only the first case-insensitive match is removed, together with its whole
                // subtree.
                parent->keys.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool SettingsStore::copyKey(const QString& from, const QString& to)
{
    // Merges into the target, creating it when missing: same-named values are overwritten and
    // other existing contents stay.
    return modify([&](Node& root) {
        const Node* src = findNode(root, from);
        if (!src)
            return false;
        // Copy first: the target may lie inside the source.
        const Node snapshot = *src;
        // makeNode may grow keys vectors along the path and move the nodes src points into, so the
        // merge reads from the snapshot.
        makeNode(root, to)->merge(snapshot);
        return true;
    });
}

// Holds a reference, so the store must outlive this object.
RegIniFile::RegIniFile(SettingsStore& store, const QString& key) : m_store(store), m_key(key) {}

QString RegIniFile::path(const QString& section) const
{
    // Key "App" with section "Db" gives "App\\Db"; an empty section means the key itself, and
    // backslashes in a section nest deeper.
    return section.isEmpty() ? m_key : m_key + QLatin1Char('\\') + section;
}

QString RegIniFile::readString(const QString& section, const QString& name, const QString& def) const
{
    return m_store.readString(path(section), name, def);
}

int RegIniFile::readInteger(const QString& section, const QString& name, int def) const
{
    return m_store.readInteger(path(section), name, def);
}

bool RegIniFile::readBool(const QString& section, const QString& name, bool def) const
{
    return m_store.readBool(path(section), name, def);
}

bool RegIniFile::writeString(const QString& section, const QString& name, const QString& value)
{
    return m_store.writeString(path(section), name, value);
}

bool RegIniFile::writeInteger(const QString& section, const QString& name, int value)
{
    return m_store.writeInteger(path(section), name, value);
}

bool RegIniFile::writeBool(const QString& section, const QString& name, bool value)
{
    return m_store.writeBool(path(section), name, value);
}

} // namespace platform
