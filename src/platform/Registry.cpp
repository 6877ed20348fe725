#include "platform/Registry.h"

#include "platform/Paths.h"
#include "platform/ReadableFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <cerrno>
#include <optional>

namespace platform {

namespace {

// QSettings splits keys at '/', so a name may not carry one; '%' is escaped too so that the
// escape can be undone. The default value and the mark that a key exists take names that no
// escaped value name can have: value names that start with '.' get that '.' escaped.
const QString kDefaultValueName = QStringLiteral(".default");
const QString kKeyMark = QStringLiteral(".key");

QString escapeName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'%') {
            out += QStringLiteral("%25");
        } else if (c == u'/') {
            out += QStringLiteral("%2F");
        } else {
            out += c;
        }
    }
    return out;
}

QStringList keyParts(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts);
}

QString join(const QString& keyPath, const QString& storedName) {
    return keyPath.isEmpty() ? storedName : keyPath + u'/' + storedName;
}

// What tells a replaced file from the one that was there: QSettings writes a new file and
// renames it over the old one, so the inode changes.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && inode == other.inode &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp stampOf(const QString& fileName) {
    struct stat info {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(fileName).constData(), &info) == 0) {
        stamp.exists = true;
        stamp.inode = info.st_ino;
        stamp.modified = info.st_mtim;
    }
    return stamp;
}

// Writes the pending changes of `settings` to its file; false when they did not reach it.
bool commit(QSettings& settings) {
    const FileStamp before = stampOf(settings.fileName());
    settings.sync();
    switch (settings.status()) {
        case QSettings::NoError:
            return true;
        case QSettings::FormatError:
            // A damaged line read before the write hides the status of the write itself;
            // the file tells instead: written means replaced.
            return !(stampOf(settings.fileName()) == before);
        case QSettings::AccessError:
            break;
    }
    return false;
}

// Whether `parts` and every key above it bear their marks.
bool keysMarked(const QSettings& settings, const QStringList& parts) {
    QString path;
    for (const QString& part : parts) {
        path = join(path, escapeName(part));
        if (!settings.contains(join(path, kKeyMark))) {
            return false;
        }
    }
    return true;
}

// Adds the marks of `parts` and every key above it that lacks one.
void markKeys(QSettings& settings, const QStringList& parts) {
    QString path;
    for (const QString& part : parts) {
        path = join(path, escapeName(part));
        const QString mark = join(path, kKeyMark);
        if (!settings.contains(mark)) {
            settings.setValue(mark, QString());
        }
    }
}

// Why the store's file cannot be read, or nothing when it can. A file that is not there (a link
// whose end is not there included) is an empty store, and writing creates it.
QString unreadableReason(const QString& fileName) {
    const ReadableFile file(QFile::encodeName(fileName));
    if (file.isOpen() || file.error() == ENOENT) {
        return {};
    }
    return file.reason();
}

// One look at the store file. Each call opens it anew: QSettings re-reads a file that another
// process changed, and writes only under its lock file with an atomic replace.
//
// QSettings is not let near a file that cannot be read: it would wait for good on a FIFO, and a
// write would replace a file whose values it never saw. Such a store reads as empty and refuses
// every write.
class Store {
  public:
    explicit Store(const QString& fileName) : problem_(unreadableReason(fileName)) {
        if (problem_.isEmpty()) {
            settings_.emplace(fileName, QSettings::IniFormat);
            settings_->setAtomicSyncRequired(true);
        }
    }
    bool readable() const { return problem_.isEmpty(); }
    // Why the file cannot be read; empty when it can.
    const QString& problem() const { return problem_; }
    // Whether a write can go ahead; creates the store's folder when it is missing.
    bool prepareWrite() {
        // QSettings reads its lock file when one is there: it must be a file too.
        if (!readable() || !unreadableReason(settings_->fileName() + ".lock").isEmpty()) {
            return false;
        }
        QDir().mkpath(QFileInfo(settings_->fileName()).absolutePath());
        return settings_->isWritable();
    }
    bool contains(const QString& key) const { return readable() && settings_->contains(key); }
    QSettings* operator->() { return &*settings_; }
    QSettings& operator*() { return *settings_; }

  private:
    QString problem_;
    std::optional<QSettings> settings_;
};

}  // namespace

Registry::Registry(Root root) : Registry(root, defaultDirectory()) {}

Registry::Registry(Root root, const QString& directory) : root_(root) {
    fileName_ = QDir(directory).filePath(rootName() + QStringLiteral(".ini"));
}

QString Registry::defaultDirectory() {
    return Paths::configDir();
}

QString Registry::rootName() const {
    return root_ == LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                 : QStringLiteral("HKEY_CLASSES_ROOT");
}

QString Registry::describe(const QString& name) const {
    QString key = rootName();
    for (const QString& part : keyParts(currentPath_)) {
        key += u'\\' + part;
    }
    return name.isEmpty() ? QStringLiteral("%1 的默认值").arg(key)
                          : QStringLiteral("%1 的值“%2”").arg(key, name);
}

QString Registry::storedKeyPath(const QString& path) {
    QStringList parts;
    for (const QString& part : keyParts(path)) {
        parts << escapeName(part);
    }
    return parts.join(u'/');
}

QString Registry::storedValueName(const QString& name) {
    if (name.isEmpty()) {
        return kDefaultValueName;
    }
    QString stored = escapeName(name);
    if (stored.startsWith(u'.')) {
        stored.replace(0, 1, QStringLiteral("%2E"));
    }
    return stored;
}

bool Registry::OpenKey(const QString& path, bool canCreate) {
    currentPath_ = path;
    if (KeyExists(path)) {
        return true;
    }
    if (!canCreate) {
        return false;
    }
    Store store(fileName_);
    if (!store.prepareWrite()) {
        return false;
    }
    markKeys(*store, keyParts(path));
    return commit(*store);
}

void Registry::CloseKey() {
    currentPath_.clear();
}

QString Registry::ReadString(const QString& name) const {
    Store store(fileName_);
    const QString key = join(storedKeyPath(currentPath_), storedValueName(name));
    if (!store.contains(key)) {
        return {};
    }
    const QVariant value = store->value(key);
    if (value.typeId() != QMetaType::QString) {
        throw RegistryError(QStringLiteral("注册表 %1 不是字符串").arg(describe(name)));
    }
    return value.toString();
}

bool Registry::ValueExists(const QString& name) const {
    Store store(fileName_);
    return store.contains(join(storedKeyPath(currentPath_), storedValueName(name)));
}

void Registry::WriteString(const QString& name, const QString& value) {
    Store store(fileName_);
    if (!store.readable()) {
        throw RegistryError(QStringLiteral("无法写入注册表 %1：文件 %2 无法读取（%3），不改写它")
                                .arg(describe(name), fileName_, store.problem()));
    }
    // Checked first so that a store that cannot be written keeps no pending change in memory.
    if (!store.prepareWrite()) {
        throw RegistryError(
            QStringLiteral("无法写入注册表 %1：文件 %2 不可写").arg(describe(name), fileName_));
    }
    const QString key = join(storedKeyPath(currentPath_), storedValueName(name));
    // The value is there already: the file stays as it is (no rewrite, no new time stamp).
    if (keysMarked(*store, keyParts(currentPath_)) && store.contains(key) &&
        store->value(key).typeId() == QMetaType::QString && store->value(key).toString() == value) {
        return;
    }
    markKeys(*store, keyParts(currentPath_));
    store->setValue(key, value);
    if (!commit(*store)) {
        throw RegistryError(
            QStringLiteral("无法写入注册表 %1：无法保存文件 %2").arg(describe(name), fileName_));
    }
}

bool Registry::KeyExists(const QString& path) const {
    const QString stored = storedKeyPath(path);
    if (stored.isEmpty()) {
        return true;
    }
    Store store(fileName_);
    if (!store.readable()) {
        return false;
    }
    store->beginGroup(stored);
    return !store->allKeys().isEmpty();
}

bool Registry::DeleteKey(const QString& path) {
    const QString stored = storedKeyPath(path);
    if (stored.isEmpty()) {
        return false;  // a root cannot be deleted
    }
    Store store(fileName_);
    if (!store.readable()) {
        return false;  // whether the key is there cannot be known
    }
    // Only what lies below the key: a value of the parent may have the same name as the key.
    const QString prefix = stored + u'/';
    QStringList below;
    for (const QString& key : store->allKeys()) {
        if (key.startsWith(prefix)) {
            below << key;
        }
    }
    if (below.isEmpty()) {
        return true;
    }
    if (!store.prepareWrite()) {
        return false;
    }
    for (const QString& key : below) {
        store->remove(key);
    }
    return commit(*store);
}

}  // namespace platform
