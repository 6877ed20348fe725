#include "association/DefaultApplication.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include "association/MimeAppsList.h"
#include "platform/ReadableFile.h"

namespace association {

namespace {

// Association lists and desktop entries are small; anything far larger is not read.
constexpr qint64 kMaxFileSize = 1 << 20;
constexpr char kDefaultGroup[] = "Default Applications";
constexpr char kAddedGroup[] = "Added Associations";
constexpr char kRemovedGroup[] = "Removed Associations";

// Through the reader that never waits: a FIFO among these files must not stall the player.
QByteArray readSmallFile(const QString& path) {
    return platform::readSmallFile(QFile::encodeName(path), kMaxFileSize).bytes;
}

// One folder that holds mimeapps.list files; `applications` is the folder of desktop entries
// that goes with it (empty for the configuration folders).
struct Level {
    QString listFolder;
    QString applications;
};

QList<Level> levels(const DesktopFolders& folders) {
    QList<Level> all{{folders.configHome, {}}};
    for (const QString& dir : folders.configDirs) {
        all.append({dir, {}});
    }
    all.append({folders.dataHome + "/applications", folders.dataHome + "/applications"});
    for (const QString& dir : folders.dataDirs) {
        all.append({dir + "/applications", dir + "/applications"});
    }
    return all;
}

QStringList applicationFolders(const DesktopFolders& folders) {
    QStringList all{folders.dataHome + "/applications"};
    for (const QString& dir : folders.dataDirs) {
        all.append(dir + "/applications");
    }
    return all;
}

// The file of desktop ID `id` below `folder`: "a-b.desktop" is a-b.desktop or a/b.desktop.
QString findEntryFile(const QString& folder, const QString& id) {
    if (QFile::exists(folder + '/' + id)) {
        return folder + '/' + id;
    }
    for (qsizetype dash = id.indexOf('-'); dash > 0; dash = id.indexOf('-', dash + 1)) {
        const QString sub = folder + '/' + id.left(dash);
        if (QDir(sub).exists()) {
            const QString found = findEntryFile(sub, id.mid(dash + 1));
            if (!found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}

// The entries of the desktop entry's main group.
MimeAppsList entryFile(const QString& path) {
    return MimeAppsList::parse(readSmallFile(path));
}

class Lookup {
  public:
    Lookup(const DesktopFolders& folders, QByteArray mimeType)
        : folders_(folders), mimeType_(std::move(mimeType)) {}

    bool installed(const QByteArray& id) {
        if (!installed_.contains(id)) {
            bool found = false;
            for (const QString& folder : applicationFolders(folders_)) {
                const QString file = findEntryFile(folder, QString::fromUtf8(id));
                if (!file.isEmpty()) {
                    // The first file of an ID hides the others; Hidden=true removes the program.
                    found = !entryFile(file)
                                 .entries("Desktop Entry", "Hidden")
                                 .contains(QByteArrayLiteral("true"));
                    break;
                }
            }
            installed_.insert(id, found);
        }
        return installed_.value(id);
    }

    // The programs associated with the type, most preferred first.
    QList<QByteArray> associated() {
        QList<QByteArray> all;
        QSet<QByteArray> removed;
        const auto take = [&](const QList<QByteArray>& ids) {
            for (const QByteArray& id : ids) {
                if (!removed.contains(id) && !all.contains(id)) {
                    all.append(id);
                }
            }
        };
        for (const Level& level : levels(folders_)) {
            const MimeAppsList list =
                MimeAppsList::parse(readSmallFile(level.listFolder + "/mimeapps.list"));
            take(list.entries(kAddedGroup, mimeType_));
            for (const QByteArray& id : list.entries(kRemovedGroup, mimeType_)) {
                removed.insert(id);
            }
            if (!level.applications.isEmpty()) {
                take(listingPrograms(level.applications));
            }
        }
        return all;
    }

  private:
    // The programs in `folder` whose entries list the type: from the folder's cache, or from
    // the entries themselves where there is none.
    QList<QByteArray> listingPrograms(const QString& folder) {
        const QString cache = folder + "/mimeinfo.cache";
        if (QFile::exists(cache)) {
            return MimeAppsList::parse(readSmallFile(cache)).entries("MIME Cache", mimeType_);
        }
        QList<QByteArray> ids;
        QDirIterator it(folder, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (entryFile(path).entries("Desktop Entry", "MimeType").contains(mimeType_)) {
                ids.append(QDir(folder).relativeFilePath(path).replace('/', '-').toUtf8());
            }
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    const DesktopFolders& folders_;
    QByteArray mimeType_;
    QHash<QByteArray, bool> installed_;
};

QStringList listFileNames(const DesktopFolders& folders) {
    QStringList names;
    for (const QString& desktop : folders.desktops) {
        names.append(desktop + "-mimeapps.list");
    }
    names.append("mimeapps.list");
    return names;
}

}  // namespace

QByteArray currentApplication(const DesktopFolders& folders, const QByteArray& mimeType,
                              const QByteArray& ignoredId) {
    Lookup lookup(folders, mimeType);
    QList<QByteArray> associated;
    for (const QByteArray& id : lookup.associated()) {
        if (id != ignoredId && lookup.installed(id)) {
            associated.append(id);
        }
    }
    for (const Level& level : levels(folders)) {
        for (const QString& name : listFileNames(folders)) {
            const MimeAppsList list =
                MimeAppsList::parse(readSmallFile(level.listFolder + '/' + name));
            for (const QByteArray& id : list.entries(kDefaultGroup, mimeType)) {
                if (associated.contains(id)) {
                    return id;
                }
            }
        }
    }
    return associated.value(0);
}

}  // namespace association
