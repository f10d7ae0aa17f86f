#include "app/desktop/refusal_box.h"

#include "app/desktop/single_instance.h"
#include "app/frame/message_boxes.h"

#include <QMessageBox>
#include <QRegularExpression>

namespace {

const QString kCaption = QStringLiteral("无法打开");

// The longest piece of an argument the box shows.
constexpr qsizetype kMostShownCharacters = 200;

QString shown(const QString &argument)
{
    QString text = argument.size() > kMostShownCharacters
                       ? argument.left(kMostShownCharacters) + QStringLiteral("…")
                       : argument;
    // One line per argument, whatever it holds.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    text.replace(control, QStringLiteral(" "));
    return QStringLiteral("“") + text + QStringLiteral("”");
}

}  // namespace

RefusalBox::RefusalBox(QWidget &owner) : QObject(&owner), m_owner(owner) {}

QString RefusalBox::text(const QStringList &named, qsizetype more, qsizetype leftOut)
{
    QStringList lines;
    if (!named.isEmpty()) {
        lines << QStringLiteral("无法识别要打开的内容：");
        for (const QString &argument : named)
            lines << shown(argument);
        if (more > 0)
            lines << QStringLiteral("以及另外 %1 项").arg(more);
        lines << QStringLiteral("可以打开的有：磁力链接、种子文件、媒体文件、文件夹和网址。");
    }
    if (leftOut > 0)
        lines << QStringLiteral("另有 %1 项没有交给本程序：一次最多打开 %2 项。")
                     .arg(leftOut)
                     .arg(SingleInstance::kMostHandedArguments);
    return lines.join(QLatin1Char('\n'));
}

void RefusalBox::addNotUnderstood(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (m_named.size() < kMostNamed)
            m_named << argument;
        else
            ++m_more;
    }
    show();
}

void RefusalBox::addLeftOut(qsizetype count)
{
    if (count <= 0)
        return;
    m_leftOut += count;
    show();
}

void RefusalBox::show()
{
    const QString body = text(m_named, m_more, m_leftOut);
    if (m_box) {
        m_box->setText(body);
        return;
    }
    const MessageBoxRequest request{&m_owner, QMessageBox::Critical, kCaption, body,
                                    QMessageBox::Ok};
    // A recorded box is answered at once: the next refusal starts a box of its own.
    if (MessageBoxes::answeredByHook(request)) {
        m_named.clear();
        m_more = m_leftOut = 0;
        return;
    }
    m_box = new QMessageBox(request.icon, request.caption, body, request.buttons, &m_owner);
    m_box->setTextFormat(Qt::PlainText);
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->setWindowModality(Qt::ApplicationModal);
    connect(m_box, &QMessageBox::finished, this, [this] {
        m_named.clear();
        m_more = m_leftOut = 0;
    });
    m_box->show();
}
