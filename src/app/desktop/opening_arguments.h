#pragma once
// What the program is asked to open on its command line (by the desktop: a magnet link
// from a browser, a .torrent or media file or a folder from a file manager), and the
// opening itself through the local openings of the player page.

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class LocalOpen;
class MainWindow;
class RefusalBox;

struct OpeningArgument {
    enum Kind { NotUnderstood, MagnetLink, TorrentFile, MediaFile, Folder, WebAddress };
    Kind kind = NotUnderstood;
    // Magnet links as "magnet:?xt=urn:btih:" + hash; files and folders as absolute paths;
    // web addresses as given. The argument itself when not understood.
    QString value;
    // A magnet link as given, for the swarm: its trackers and peers; empty otherwise.
    // Initialised here, so that the other kinds are made of a kind and a value alone.
    QString link = {};
};

// The arguments to open: the command line after "qd" without the program's own options
// ("--config FILE", "--config=FILE"). Command-line bytes are taken as UTF-8; a file
// named by other bytes is reached through a link (reachableLocalName).
QStringList openingArgumentsFrom(const std::vector<std::string> &arguments);

// A magnet link (any letter case in "magnet:", with an "xt=urn:btih:" parameter holding a
// 40-digit hex or 32-character base32 hash; base32 becomes hex), an existing .torrent file (the rule of a
// dropped file), media file (an extension of the media filter) or folder, a local file://
// URI naming one of these, or an http or https address. Relative paths are taken from
// workingFolder.
OpeningArgument classifyOpeningArgument(const QString &argument, const QString &workingFolder);

// Classified arguments with every path made absolute against workingFolder, so that a
// running instance in another folder reads them the same way.
QStringList absoluteOpeningArguments(const QStringList &arguments, const QString &workingFolder);

// Opens arguments once the main window's first activation is done (at once after it).
// Any argument that is not understood: the refusal box names it, nothing is opened.
// Otherwise the first argument opens; several media files become the play list, the
// first of them playing.
class ArgumentOpener : public QObject {
    Q_OBJECT
public:
    ArgumentOpener(MainWindow &window, LocalOpen &localOpen);

    // The one box for refusals, and for arguments a start left out.
    RefusalBox &refusals() { return *m_refusals; }

public slots:
    void open(const QStringList &arguments);

signals:
    // Just before the refusal's box shows, or once an opening was handed on.
    void refused(const QStringList &notUnderstood);
    void opened(const QString &value);

private:
    void openNow(const QStringList &arguments);

    MainWindow &m_window;
    LocalOpen &m_localOpen;
    RefusalBox *m_refusals;
    bool m_ready;  // the first activation has finished
    QList<QStringList> m_waiting;
};
