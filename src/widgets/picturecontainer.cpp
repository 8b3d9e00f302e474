/*
 * Stores images in a hash keyed by the lowercased name, so each call ignores letter case and
 * adding a name again replaces its image.
 */
#include "widgets/picturecontainer.h"
namespace widgets {
void PictureContainer::add(const QString& name, const QImage& image) { m_pictures.insert(name.toLower(), image); }
void PictureContainer::remove(const QString& name) { m_pictures.remove(name.toLower()); }
void PictureContainer::clear() { m_pictures.clear(); }
bool PictureContainer::contains(const QString& name) const { return m_pictures.contains(name.toLower()); }
QImage PictureContainer::picture(const QString& name) const { return m_pictures.value(name.toLower()); }
}
