#include "association/XdgRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <optional>

#include "association/DefaultApplication.h"
#include "association/MimeAppsList.h"
#include "association/RegistrationRecord.h"
#include "platform/ReadableFile.h"

namespace association {

namespace {

// mimeapps.list is a few lines; anything far larger is not one and is not loaded into memory.
constexpr qint64 kMaxMimeAppsSize = 1 << 20;
constexpr int kToolTimeoutMs = 10000;

QString xdgHome(const char* variable, const QString& fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::homePath() + fallbackBelowHome;
}

QByteArray resourceBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw XdgError(QString("找不到程序资源 %1").arg(path).toStdString());
    }
    return file.readAll();
}

void writeWhole(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw XdgError(QString("无法写入文件 %1：%2").arg(path, file.errorString()).toStdString());
    }
}

// Files that the registration writes are small; a larger one is not read to look for a mark.
constexpr qint64 kMaxOwnFileSize = 1 << 20;

QByteArray withComment(const QByteArray& xml) {
    QByteArray marked = xml;
    if (!marked.endsWith('\n')) {
        marked += '\n';
    }
    return marked + kRegistrationComment + '\n';
}

// The bytes of the registration's own file at `path`; nothing when the file is not there, is
// not ours, or cannot be read (a FIFO there must not keep the player waiting).
std::optional<QByteArray> ownFileBytes(const QString& path) {
    platform::SmallFile file = platform::readSmallFile(QFile::encodeName(path), kMaxOwnFileSize);
    if (file.error != 0) {
        return std::nullopt;
    }
    if (!file.bytes.split('\n').contains(kRegistrationKey) &&
        !file.bytes.contains(kRegistrationComment)) {
        return std::nullopt;
    }
    return std::move(file.bytes);
}

bool isOwnFile(const QString& path) {
    return ownFileBytes(path).has_value();
}

// Writes `bytes` where nothing is or where the registration's own file is. True when the file
// had to be written.
bool writeOwnFile(const QString& path, const QByteArray& bytes) {
    QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        const std::optional<QByteArray> existing = ownFileBytes(path);
        if (!existing || *existing == bytes) {
            return false;
        }
    }
    writeWhole(path, bytes);
    return true;
}

// True when the registration's own file was there and is gone now.
bool removeOwnFile(const QString& path) {
    return isOwnFile(path) && QFile::remove(path);
}

QStringList absoluteFolders(const char* variable, const QStringList& fallback) {
    const QString value = qEnvironmentVariable(variable);
    QStringList folders;
    for (const QString& folder : value.split(':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder)) {
            folders.append(QDir::cleanPath(folder));
        }
    }
    return folders.isEmpty() ? fallback : folders;
}

}  // namespace

QString execArgument(const QString& argument) {
    QString quoted = "\"";
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';  // a literal percent sign is doubled, or it would start a field code
        }
        quoted += c;
    }
    quoted += '"';

    // The value is a string first: readers undo these escapes before they see the quoting.
    QString value;
    for (const QChar c : quoted) {
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '\n') {
            value += "\\n";
        } else if (c == '\t') {
            value += "\\t";
        } else if (c == '\r') {
            value += "\\r";
        } else {
            value += c;
        }
    }
    return value;
}

QByteArray desktopEntry(const QString& executablePath, const QStringList& mimeTypes) {
    QString text = QString::fromUtf8(resourceBytes(":/desktop/xingfan-player.desktop.in"));
    text.replace("@EXEC@", execArgument(executablePath));
    if (!mimeTypes.isEmpty()) {
        text += "MimeType=" + mimeTypes.join(';') + ";\n";
    }
    text += QString(kRegistrationKey) + '\n';
    return text.toUtf8();
}

XdgHomes XdgHomes::fromEnvironment() {
    XdgHomes homes{xdgHome("XDG_DATA_HOME", "/.local/share"),
                   xdgHome("XDG_CONFIG_HOME", "/.config")};
    homes.dataDirs = absoluteFolders("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
    homes.configDirs = absoluteFolders("XDG_CONFIG_DIRS", {"/etc/xdg"});
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts)) {
        // Only a plain name can become part of a file name.
        if (!desktop.contains('/') && !desktop.contains('.')) {
            homes.desktops.append(desktop.toLower());
        }
    }
    return homes;
}

XdgRegistration::XdgRegistration(QString executablePath, XdgHomes homes)
    : runTool(&XdgRegistration::runInstalledTool),
      executablePath_(std::move(executablePath)),
      homes_(std::move(homes)) {}

QString XdgRegistration::desktopFilePath() const {
    return homes_.data + "/applications/" + kDesktopId;
}

QString XdgRegistration::mimePackagePath() const {
    return homes_.data + "/mime/packages/xingfan-player.xml";
}

QString XdgRegistration::iconPath() const {
    return homes_.data + "/icons/hicolor/scalable/apps/xingfan-player.svg";
}

QString XdgRegistration::mimeAppsPath() const {
    return homes_.config + "/mimeapps.list";
}

QString XdgRegistration::recordPath() const {
    return homes_.config + "/xingfan-player/desktop-registration";
}

void XdgRegistration::apply(bool qylOn, bool mp3On, Occasion occasion) {
    const bool anyOn = qylOn || mp3On;
    QStringList mimeTypes;
    if (mp3On) {
        mimeTypes << kMp3MimeType;
    }
    if (qylOn) {
        mimeTypes << kPlaylistMimeType;
    }

    // The entry exists before mimeapps.list names it, and goes only after its lines there.
    bool desktopChanged = false;
    if (anyOn) {
        writeOwnFile(iconPath(), withComment(resourceBytes(":/desktop/xingfan-player.svg")));
        desktopChanged = writeOwnFile(desktopFilePath(), desktopEntry(executablePath_, mimeTypes));
    }
    const bool mimeChanged =
        qylOn ? writeOwnFile(mimePackagePath(),
                             withComment(resourceBytes(":/desktop/xingfan-player.xml")))
              : removeOwnFile(mimePackagePath());
    updateMimeApps(qylOn, mp3On, occasion);
    if (!anyOn) {
        desktopChanged = removeOwnFile(desktopFilePath());
        removeOwnFile(iconPath());
    }

    if (desktopChanged) {
        runTool("update-desktop-database", {"-q", homes_.data + "/applications"});
    }
    if (mimeChanged) {
        runTool("update-mime-database", {homes_.data + "/mime"});
    }
}

void XdgRegistration::updateMimeApps(bool qylOn, bool mp3On, Occasion occasion) {
    const bool anyOn = qylOn || mp3On;
    const RegistrationRecord recorded = RegistrationRecord::read(recordPath());
    // At a start with both off, the list is the user's and other programs' alone unless the
    // record says something of ours is in it: nothing to take back, nothing to read.
    const bool quietStart = occasion == Occasion::Start && !anyOn;
    if (quietStart && recorded.isEmpty()) {
        return;
    }

    const QString path = mimeAppsPath();
    const platform::SmallFile file =
        platform::readSmallFile(QFile::encodeName(path), kMaxMimeAppsSize);
    const bool existed = file.error != ENOENT;
    if (existed && file.error != 0) {
        // Nobody asked for anything at such a start: what is left to take back waits for a
        // start that can read the list, and the record keeps it known until then.
        if (quietStart) {
            return;
        }
        if (file.error == EFBIG) {
            throw XdgError(QString("文件太大，不像是关联列表：%1").arg(path).toStdString());
        }
        throw XdgError(QString("无法读取文件 %1：%2")
                           .arg(path, platform::ReadableFile::failureReason(file.error))
                           .toStdString());
    }

    MimeAppsList list = MimeAppsList::parse(file.bytes);
    // What was made and is gone since (the user removed it) is no longer ours to take back.
    RegistrationRecord record = recorded;
    record.madeMimeApps = record.madeMimeApps && existed;
    record.madeGroups.removeIf([&](const QByteArray& group) { return !list.hasGroup(group); });
    QList<QByteArray> groupsBefore;
    for (const char* group : {kDefaultApplications, kAddedAssociations}) {
        if (list.hasGroup(group)) {
            groupsBefore.append(group);
        }
    }

    bool changed = false;
    if (qylOn) {
        changed |= list.add(kDefaultApplications, kPlaylistMimeType, kDesktopId,
                            MimeAppsList::Place::First);
        // Associated as well, whichever desktop entry of this ID the desktop finds.
        changed |=
            list.add(kAddedAssociations, kPlaylistMimeType, kDesktopId, MimeAppsList::Place::First);
    } else {
        changed |= list.remove(kDefaultApplications, kPlaylistMimeType, kDesktopId);
        changed |= list.remove(kAddedAssociations, kPlaylistMimeType, kDesktopId);
    }
    if (mp3On) {
        // Added last, a program may still become the default where none is set: the program
        // that opens MP3 files now is written down as the default first.
        if (list.entries(kDefaultApplications, kMp3MimeType).isEmpty()) {
            const QByteArray current = currentApplication(
                {homes_.config, homes_.configDirs, homes_.data, homes_.dataDirs, homes_.desktops},
                kMp3MimeType, kDesktopId);
            if (!current.isEmpty()) {
                changed |= list.add(kDefaultApplications, kMp3MimeType, current,
                                    MimeAppsList::Place::Last);
                record.mp3Default = current;
            }
        }
        changed |=
            list.add(kAddedAssociations, kMp3MimeType, kDesktopId, MimeAppsList::Place::Last);
    } else {
        changed |= list.remove(kAddedAssociations, kMp3MimeType, kDesktopId);
        // The default written down goes only as it was written: one the user changed is theirs.
        if (!record.mp3Default.isEmpty() &&
            list.entries(kDefaultApplications, kMp3MimeType) == QList{record.mp3Default}) {
            changed |= list.remove(kDefaultApplications, kMp3MimeType, record.mp3Default);
        }
        record.mp3Default.clear();
    }

    for (const char* group : {kDefaultApplications, kAddedAssociations}) {
        if (!groupsBefore.contains(group) && list.hasGroup(group) &&
            !record.madeGroups.contains(group)) {
            record.madeGroups.append(group);
        }
    }
    record.madeGroups.removeIf([&](const QByteArray& group) {
        if (list.removeGroupIfEmpty(group)) {
            changed = true;
            return true;
        }
        return false;
    });
    if (!existed && changed) {
        record.madeMimeApps = true;
    }
    record.listed = anyOn;

    // The record is written before the file it describes and emptied after it, so that a
    // failure in between never leaves lines of ours that nothing knows of.
    if (!record.isEmpty() && record != recorded) {
        record.write(recordPath());
    }
    if (changed) {
        if (list.isBlank() && record.madeMimeApps) {
            QFile::remove(path);
            record.madeMimeApps = false;
        } else {
            writeWhole(path, list.toBytes());
        }
    }
    if (!anyOn) {
        // Nothing of ours is left: what we made and someone filled since is theirs now.
        record = {};
    }
    if (record.isEmpty() && !recorded.isEmpty()) {
        record.write(recordPath());
    }
}

void XdgRegistration::runInstalledTool(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        return;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (process.waitForStarted() && !process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
}

}  // namespace association
