#pragma once
// Fonts, colours and the small control kinds of the roster, built on Qt widgets.
// Faces are the roster's Chinese face names; installFontSubstitutions maps them
// to the installed CJK faces through fontconfig.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class FlatButton;
class QAction;
class QLabel;
class QMenu;
class QObject;
class QTimer;
class QWidget;

namespace btseeker::app {

// The installed faces the roster's faces map to.
inline constexpr const char *sansFace = "Noto Sans CJK SC";
inline constexpr const char *serifFace = "Noto Serif CJK SC";

// Maps 宋体, 黑体, 微软雅黑, 幼圆, 隶书, 楷体, 方正姚体 and @黑体 to the nearest
// installed face; safe to call more than once.
void installFontSubstitutions();
// Default face (for controls without a font entry), 12 pixels.
QFont defaultGuiFont();

enum FontFlag { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };
// face empty: the default face. pixelSize is the character height.
QFont rosterFont(const QString &face, int pixelSize, int flags = Plain);

QColor rgb(unsigned hex);
void setBackground(QWidget *widget, const QColor &colour);
void setTextColour(QWidget *widget, const QColor &colour);
// Style sheet rules for the scroll bars of a list on the dark window: a thin grey
// thumb on the list's own background, no arrow buttons.
QString darkScrollBarStyle(const QColor &background);
// objectName and geometry in one go.
void place(QWidget *widget, const QString &name, const QRect &geometry);

// label: plain-text caption, opaque when a background colour is set later.
QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry,
                  const QString &caption = {});
// transparent label: no background, text colour.
QLabel *makeTransparentLabel(QWidget *parent, const QString &name, const QRect &geometry,
                             const QString &caption, const QColor &textColour);
// picture box: the picture at its own size from the top-left corner, or scaled to
// cover the box keeping its proportions (the overhang is cut evenly); background
// colour where the picture does not reach.
enum class PictureFit { Natural, Scaled };
QLabel *makePictureBox(QWidget *parent, const QString &name, const QRect &geometry,
                       const QString &picture, const QColor &background,
                       PictureFit fit = PictureFit::Natural);
// flat button: caption and font.
FlatButton *makeFlatButton(QWidget *parent, const QString &name, const QRect &geometry,
                           const QString &caption, const QFont &font);
// timer: object name and interval, not started.
QTimer *makeTimer(QObject *parent, const QString &name, int interval);
// popup menu in the dark menu look, and its items and sub-menus by object name.
QMenu *makeMenu(QWidget *owner, const char *name);
QMenu *addSubMenu(QMenu *menu, const QString &text, const char *name);
QAction *addMenuItem(QMenu *menu, const QString &text, const char *name);

}  // namespace btseeker::app
