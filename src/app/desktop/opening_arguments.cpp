#include "app/desktop/opening_arguments.h"

#include "app/desktop/local_name_link.h"
#include "app/desktop/relaunch.h"
#include "app/frame/main_window.h"
#include "app/desktop/refusal_box.h"
#include "app/frame/message_boxes.h"
#include "app/opening/local_open.h"
#include "torrent/magnet.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <string_view>
#include <utility>

namespace {

bool hasScheme(const QString &text, QLatin1String scheme)
{
    return text.startsWith(scheme, Qt::CaseInsensitive);
}

// The extensions of the media filter's first pattern list, lower-case, without "*.".
const QSet<QString> &mediaExtensions()
{
    static const QSet<QString> extensions = [] {
        QSet<QString> set;
        const QStringList parts = LocalOpen::mediaFileFilter().split(QLatin1Char('|'));
        for (const QString &pattern : parts.value(1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (pattern.startsWith(QLatin1String("*.")))
                set.insert(pattern.mid(2).toLower());
        return set;
    }();
    return extensions;
}

OpeningArgument classifyPath(const QString &path, const QString &original)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    if (info.isDir())
        return {OpeningArgument::Folder, absolute};
    if (info.isFile() && LocalOpen::isTorrentPath(absolute))
        return {OpeningArgument::TorrentFile, absolute};
    if (info.isFile() && mediaExtensions().contains(info.suffix().toLower()))
        return {OpeningArgument::MediaFile, absolute};
    return {OpeningArgument::NotUnderstood, original};
}

}  // namespace

QStringList openingArgumentsFrom(const std::vector<std::string> &arguments)
{
    QStringList result;
    constexpr std::string_view option = "--config";
    for (std::size_t i = btseeker::app::isRelaunched(arguments) ? 1 : 0; i < arguments.size();
         ++i) {
        const std::string_view arg = arguments[i];
        if (arg == option) {
            ++i;  // and its value
            continue;
        }
        if (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=')
            continue;
        result << reachableLocalName(arg);
    }
    return result;
}

OpeningArgument classifyOpeningArgument(const QString &argument, const QString &workingFolder)
{
    if (hasScheme(argument, QLatin1String("magnet:"))) {
        // Browsers hand over whole links: display name, trackers (with ":" in them) and
        // all. Only a link naming its hash in one of the two forms is taken.
        const btseeker::torrent::MagnetHash read =
            btseeker::torrent::readMagnetHash(argument.toStdString());
        if (!read.named)
            return {OpeningArgument::NotUnderstood, argument};
        return {OpeningArgument::MagnetLink,
                QString::fromUtf8(btseeker::torrent::kMagnetPrefix.data(),
                                  btseeker::torrent::kMagnetPrefix.size())
                    + QString::fromStdString(read.hash),
                argument};
    }
    if (hasScheme(argument, QLatin1String("http://"))
        || hasScheme(argument, QLatin1String("https://"))) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            return {OpeningArgument::WebAddress, argument};
        return {OpeningArgument::NotUnderstood, argument};
    }
    if (hasScheme(argument, QLatin1String("file:"))) {
        QUrl url(argument, QUrl::StrictMode);
        if (url.host() == QLatin1String("localhost"))
            url.setHost({});
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            return {OpeningArgument::NotUnderstood, argument};
        return classifyPath(url.toLocalFile(), argument);
    }
    if (argument.isEmpty())
        return {OpeningArgument::NotUnderstood, argument};
    return classifyPath(QDir(workingFolder).absoluteFilePath(argument), argument);
}

QStringList absoluteOpeningArguments(const QStringList &arguments, const QString &workingFolder)
{
    QStringList result;
    for (const QString &argument : arguments) {
        const OpeningArgument classified = classifyOpeningArgument(argument, workingFolder);
        const bool isPath = classified.kind == OpeningArgument::TorrentFile
                            || classified.kind == OpeningArgument::MediaFile
                            || classified.kind == OpeningArgument::Folder;
        result << (isPath ? classified.value : argument);
    }
    return result;
}

ArgumentOpener::ArgumentOpener(MainWindow &window, LocalOpen &localOpen)
    : QObject(&window),
      m_window(window),
      m_localOpen(localOpen),
      m_refusals(new RefusalBox(window)),
      m_ready(window.firstActivationDone())  // made after the activation: open at once
{
    connect(&window, &MainWindow::firstActivationFinished, this, [this] {
        m_ready = true;
        const QList<QStringList> waiting = std::exchange(m_waiting, {});
        for (const QStringList &arguments : waiting)
            openNow(arguments);
    });
}

void ArgumentOpener::open(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    if (!m_ready) {
        m_waiting << arguments;
        return;
    }
    openNow(arguments);
}

void ArgumentOpener::openNow(const QStringList &arguments)
{
    QList<OpeningArgument> understood;
    QStringList notUnderstood;
    for (const QString &argument : arguments) {
        const OpeningArgument classified = classifyOpeningArgument(argument, QDir::currentPath());
        if (classified.kind == OpeningArgument::NotUnderstood)
            notUnderstood << argument;
        else
            understood << classified;
    }
    if (!notUnderstood.isEmpty()) {
        emit refused(notUnderstood);
        m_refusals->addNotUnderstood(notUnderstood);
        return;
    }
    const OpeningArgument &first = understood.front();
    QStringList mediaFiles;
    for (const OpeningArgument &argument : understood)
        if (argument.kind == OpeningArgument::MediaFile)
            mediaFiles << argument.value;
    switch (first.kind) {
    case OpeningArgument::MagnetLink:
    case OpeningArgument::WebAddress:
        // The typed-address rule: a magnet link goes to the file-list lookup (and the
        // swarm, when it plays it, gets the link as given).
        m_localOpen.confirmAddress(first.value, first.link);
        break;
    case OpeningArgument::TorrentFile:
        m_localOpen.openDroppedFile(first.value);
        break;
    case OpeningArgument::MediaFile:
        if (mediaFiles.size() == understood.size() && mediaFiles.size() > 1)
            m_localOpen.openMediaFiles(mediaFiles);
        else
            m_localOpen.openDroppedFile(first.value);
        break;
    case OpeningArgument::Folder:
        m_localOpen.openFolderPath(first.value);
        break;
    case OpeningArgument::NotUnderstood:
        break;
    }
    emit opened(first.value);
}
