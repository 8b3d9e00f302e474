#pragma once

#include "widgets/htmllabel.h"
#include "widgets/picturecontainer.h"

namespace widgets {

// The touch screens' check box: a mini-HTML label showing a ticked ("zaznaczony1") or an
// empty ("niezaznaczony1") picture before its text, its state also kept as the hidden tag
// "[@JEST:T]" or "[@JEST:N]". A tap anywhere on it, picture or text, toggles it. It takes no
// keyboard focus, so keys keep going where the screen sends them.
class PictureCheckBox : public HtmlLabel {
    Q_OBJECT
public:
    explicit PictureCheckBox(const QString& text = {}, QWidget* parent = nullptr, int pictureSize = 24);

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    void toggle() { setChecked(!m_checked); }
    QString text() const { return m_text; }
    void setText(const QString& text);
    // The hidden tag of its state: "[@JEST:T]" ticked, "[@JEST:N]" not.
    QString tag() const { return stateTag(m_checked); }
    static QString stateTag(bool checked);

    // The two pictures at a size (a ticked one in green on white, an empty one).
    static QImage picture(bool checked, int size);
    // The label's text for a state: picture, text and tag.
    static QString itemText(bool checked, const QString& text);

signals:
    void toggled(bool checked);

private:
    void refresh();

    QString m_text;
    bool m_checked = false;
    PictureContainer m_pictures;
};

}  // namespace widgets
