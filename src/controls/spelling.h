#pragma once

// Live spelling on Hunspell: a dictionary in its own encoding behind a
// Unicode interface, and a highlighter that marks the words it rejects.

#include <QColor>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <memory>

class Hunspell;

namespace spelling {

class Dictionary {
public:
    // affPath and dicPath name the Hunspell files; isValid() tells whether they loaded.
    Dictionary(const QString& affPath, const QString& dicPath);
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    bool isValid() const { return m_speller != nullptr; }
    // The encoding named by the .aff file's SET line.
    QString encoding() const { return m_encoding; }
    // A word that the dictionary's encoding cannot hold is never correct.
    bool check(const QString& word);
    QStringList suggest(const QString& word);

    // The Polish system dictionary (/usr/share/hunspell/pl_PL), loaded once;
    // nullptr when it is not installed.
    static Dictionary* polish();

private:
    bool encode(const QString& word, std::string& out) const;
    QString decode(const std::string& bytes) const;

    std::unique_ptr<Hunspell> m_speller;
    QString m_encoding;
    bool m_utf8 = true;
    QHash<QString, bool> m_cache;
    QMutex m_mutex;
};

// Words as the highlighter sees them: runs of letters, with apostrophes
// inside a word kept. Each entry is (start, length) in the text.
QList<QPair<int, int>> words(const QString& text);

class Highlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit Highlighter(QObject* parent = nullptr);
    void setDictionary(Dictionary* dictionary);
    Dictionary* dictionary() const { return m_dictionary; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void highlightBlock(const QString& text) override;

private:
    Dictionary* m_dictionary = nullptr;
    QColor m_color = Qt::red;
};

}  // namespace spelling
