#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Remote support: starts the client in the program's "SerwisZdalny" folder, which connects
// out to the support server, and tells the user the access code.
class SerwisZdalny {
public:
    SerwisZdalny();

    QString program;     // the client
    QString plikBlokady; // held by a running client
    QString host;        // the support server
    int port = 5499;
    int czekajStaryMs = 10000; // at most this long for a stopped client to go
    int czekajNowyMs = 5000;   // for the new client to connect or give up
    std::function<quint32()> losuj_kod;
    std::function<void(const QString&)> komunikat;

    // Returns the text shown: "Kod dostępu: ddd ddd ddd" or "Błąd !!!".
    QString uruchom();
    // The client's command line of the last start (tests compare the code with it).
    QStringList ostatnie_argumenty;
};

// The program's remote support, with the message shown centred on the screen.
SerwisZdalny& serwis_zdalny();
void uruchom_serwis_zdalny();

// Shift+F12 anywhere in the program: brings the program forward and starts remote support.
class SkrotSerwisuZdalnego : public QObject {
public:
    explicit SkrotSerwisuZdalnego(std::function<void()> akcja, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    std::function<void()> m_akcja;
};

// A double-click on the label starts remote support (version labels of the screens).
void serwis_zdalny_na_dwuklik(QWidget* etykieta);
