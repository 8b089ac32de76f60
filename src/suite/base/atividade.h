#pragma once

#include <QDateTime>
#include <QObject>

// When the last user action was recorded; invalid stands for "never" (the zero date). The main
// window clears it at creation and its inactivity watch moves it on every change of windows;
// TRegistroAtividade moves it on every key press and mouse click.
extern QDateTime FDataHoraUltimaAcao;

// One application-wide filter that records each key press and mouse click of the user in
// FDataHoraUltimaAcao, so typing in one screen counts as activity. Installed while it lives.
class TRegistroAtividade : public QObject
{
public:
    explicit TRegistroAtividade(QObject *parent = nullptr);
    ~TRegistroAtividade() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
