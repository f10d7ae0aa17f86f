#pragma once
// The player's keys, on the player page and in full screen: Space and K play/pause, the
// arrows seek 5 s (30 s with Shift) and change the volume by 5, M mutes, F and Enter
// switch full screen, N plays the next row, Ctrl+O opens a file. Escape stays with the
// full-screen shortcut of the player page. They act while the player page is shown and
// the key goes to the main window or one of its four companion windows; keys typed into
// a text field, and the play list's own keys for moving its highlight (up, down, page
// up and down, home, end), are left alone. The control bar shows while a key acts, as
// on a mouse move, and in full screen goes again with the pointer once it is still. The
// "快捷键" item of the player menu lists the keys.

#include <QObject>
#include <QString>

class MainWindow;
class PlayerPage;
class QAction;

class PlayerKeys : public QObject {
    Q_OBJECT
public:
    PlayerKeys(MainWindow &window, PlayerPage &player);

    // The list the "快捷键" box shows, a table of two columns (rich text).
    static const QString &keyListText();
    // Acts on a key of the list; false (and nothing done) for any other key.
    bool act(int key, Qt::KeyboardModifiers modifiers);

    QAction *actionKeyList() const { return m_actionKeyList; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takesKeysFrom(QObject *receiver) const;
    void changeVolume(int step);
    void showControlBarBriefly();

    MainWindow &m_window;
    PlayerPage &m_player;
    QAction *m_actionKeyList = nullptr;
};
