#pragma once

#include <QObject>

// SIGTERM (the desktop session ending, a service manager) ends the shell like the close message:
// at once, exit code 0. The embedded database engine installs a handler of its own that keeps the
// process alive, so the shell takes the signal back once the engine is up.
class TSinalTermino : public QObject
{
    Q_OBJECT
public:
    explicit TSinalTermino(QObject *parent = nullptr);
    ~TSinalTermino() override;
};
