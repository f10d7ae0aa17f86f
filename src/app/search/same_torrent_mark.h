#pragma once
// Draws the result list's items as usual, plus, while the marks are shown, a small round
// mark with a number in the top right corner of an item whose data holds one (how many
// sources list the torrent).

#include <QStyledItemDelegate>

class SameTorrentMark final : public QStyledItemDelegate {
public:
    SameTorrentMark(int countRole, QObject *parent) : QStyledItemDelegate(parent), m_role(countRole)
    {
    }

    void setShown(bool shown) { m_shown = shown; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_role;
    bool m_shown = false;
};
