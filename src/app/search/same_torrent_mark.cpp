#include "app/search/same_torrent_mark.h"

#include <QPainter>

void SameTorrentMark::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant count = index.data(m_role);
    if (!m_shown || !count.isValid())
        return;
    constexpr int diameter = 18;
    const QRect mark(option.rect.right() - diameter - 2, option.rect.top() + 2, diameter, diameter);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xd9, 0x82, 0x2b));  // apart from the selection colour
    painter->drawEllipse(mark);
    QFont font = option.font;
    font.setPixelSize(11);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(mark, Qt::AlignCenter, QString::number(count.toInt()));
    painter->restore();
}
