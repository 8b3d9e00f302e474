#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace widgets {

// Named pictures a text may show (e.g. persons' photos); nothing is loaded from files.
// Names are matched without regard to letter case, as the markup writes them either way.
class PictureContainer {
public:
    void add(const QString& name, const QImage& image);
    void remove(const QString& name);
    void clear();
    bool contains(const QString& name) const;
    QImage picture(const QString& name) const;   // null image when absent
    int count() const { return int(m_pictures.size()); }

private:
    QHash<QString, QImage> m_pictures;
};

}  // namespace widgets
