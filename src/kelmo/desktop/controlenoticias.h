#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;
class QWidget;
class TfrNoticias;
class TfrCursosTreinamentos;

// Who asked for the news: the daily timer or one of the two toolbar buttons.
enum class TOrigemNoticias { Timer, BotaoNoticias, BotaoCursos };

// Opens the news and courses windows: once a day on the eve of the news file's date, or at once
// from the toolbar buttons "Notícias ZYR" and "Cursos ZYR".
class TControleNoticias : public QObject
{
    Q_OBJECT
public:
    // timer: TimerNoticias, stopped once the windows have opened for the day.
    TControleNoticias(QWidget *janela, QTimer *timer);

    struct Abertas
    {
        QPointer<TfrNoticias> noticias;
        QPointer<TfrCursosTreinamentos> cursos;
    };
    Abertas TimerNoticiasTimer(TOrigemNoticias origem);
    void barra_noticiaszyr_1Click();
    void ToolButton6Click();

    // The "News" date of the registry: the day the windows were last opened (invalid when unset).
    static QDate DataNews();
    static void GravaDataNews(const QDate &dia);

    // Seams, production defaults.
    std::function<bool()> importandoConcorrentes;
    std::function<bool()> chamadoPorTestesCarga;
    std::function<void()> rodaAgoraNoticias;
    std::function<bool()> temTelaAberta;

    const Abertas &ultimas() const { return m_ultimas; }

private:
    void avisaTemporizador();
    QWidget *mostra(QWidget *form);

    QPointer<QWidget> m_janela;
    QPointer<QTimer> m_timer;
    Abertas m_ultimas;
};
