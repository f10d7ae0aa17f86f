#include "app/frame/roster_look.h"

#include "app/widgets/artwork.h"
#include "app/widgets/flat_button.h"

#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace btseeker::app {

void installFontSubstitutions()
{
    struct Mapping {
        const char *face;
        const char *installed;
    };
    // No rounded, clerical or brush faces are installed: the rounded and bold display
    // faces go to the sans face, the brush-like ones to the serif face.
    static const Mapping mappings[] = {
        {"宋体", serifFace}, {"黑体", sansFace},     {"@黑体", sansFace}, {"微软雅黑", sansFace},
        {"幼圆", sansFace},  {"方正姚体", sansFace}, {"隶书", serifFace}, {"楷体", serifFace},
    };
    for (const Mapping &m : mappings) {
        const QString face = QString::fromUtf8(m.face);
        if (QFont::substitutes(face).isEmpty())
            QFont::insertSubstitution(face, QString::fromLatin1(m.installed));
    }
}

QFont defaultGuiFont()
{
    QFont font(QString::fromLatin1(sansFace));
    font.setPixelSize(12);
    return font;
}

QFont rosterFont(const QString &face, int pixelSize, int flags)
{
    QFont font = face.isEmpty() ? defaultGuiFont() : QFont(face);
    font.setPixelSize(pixelSize);
    font.setBold(flags & Bold);
    font.setItalic(flags & Italic);
    font.setUnderline(flags & Underline);
    return font;
}

QColor rgb(unsigned hex) { return QColor((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF); }

QString darkScrollBarStyle(const QColor &background)
{
    return QStringLiteral(
               "QScrollBar { background: %1; border: 0; margin: 0; }"
               "QScrollBar:vertical { width: 12px; } QScrollBar:horizontal { height: 12px; }"
               "QScrollBar::handle { background: #555555; border-radius: 4px; margin: 2px; }"
               "QScrollBar::handle:vertical { min-height: 28px; }"
               "QScrollBar::handle:horizontal { min-width: 28px; }"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: #707070; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: 0;"
               " background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
               "QAbstractScrollArea::corner { background: %1; border: 0; }")
        .arg(background.name());
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void place(QWidget *widget, const QString &name, const QRect &geometry)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry,
                  const QString &caption)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    place(label, name, geometry);
    return label;
}

QLabel *makeTransparentLabel(QWidget *parent, const QString &name, const QRect &geometry,
                             const QString &caption, const QColor &textColour)
{
    QLabel *label = makeLabel(parent, name, geometry, caption);
    label->setAutoFillBackground(false);
    setTextColour(label, textColour);
    return label;
}

QLabel *makePictureBox(QWidget *parent, const QString &name, const QRect &geometry,
                       const QString &picture, const QColor &background, PictureFit fit)
{
    QLabel *box = makeLabel(parent, name, geometry);
    setBackground(box, background);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!picture.isEmpty()) {
        QPixmap pixmap = btseeker::app::loadPicture(picture);
        if (fit == PictureFit::Scaled) {
            // In device pixels, so that a sharp picture stays sharp.
            const qreal ratio = pixmap.devicePixelRatio();
            const QSize target = geometry.size() * ratio;
            pixmap = pixmap.scaled(target, Qt::KeepAspectRatioByExpanding,
                                   Qt::SmoothTransformation);
            QRect middle(QPoint(0, 0), target);
            middle.moveCenter(pixmap.rect().center());
            pixmap = pixmap.copy(middle);
            pixmap.setDevicePixelRatio(ratio);
        }
        box->setPixmap(pixmap);
    }
    return box;
}

FlatButton *makeFlatButton(QWidget *parent, const QString &name, const QRect &geometry,
                           const QString &caption, const QFont &font)
{
    auto *button = new FlatButton(caption, parent);
    place(button, name, geometry);
    button->setFont(font);
    return button;
}

QTimer *makeTimer(QObject *parent, const QString &name, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

namespace {

void styleMenu(QMenu *menu)
{
    menu->setStyleSheet(
        QStringLiteral("QMenu { background: #2e2e2e; color: #e0e0e0; border: 1px solid #505050;"
                       " padding: 4px 0; }"
                       "QMenu::item { padding: 5px 28px 5px 22px; }"
                       "QMenu::item:selected { background: #3d5f8c; color: #ffffff; }"
                       "QMenu::item:disabled { color: #707070; }"
                       "QMenu::separator { height: 1px; background: #484848; margin: 4px 8px; }"
                       "QMenu::right-arrow { width: 8px; height: 8px; }"));
}

}  // namespace

QMenu *makeMenu(QWidget *owner, const char *name)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    styleMenu(menu);
    return menu;
}

QMenu *addSubMenu(QMenu *menu, const QString &text, const char *name)
{
    QMenu *sub = menu->addMenu(text);
    sub->setObjectName(QString::fromLatin1(name));
    styleMenu(sub);
    return sub;
}

QAction *addMenuItem(QMenu *menu, const QString &text, const char *name)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace btseeker::app
