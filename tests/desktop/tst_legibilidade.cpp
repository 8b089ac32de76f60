// Every text of the toasts and of the news window read in every theme: the real widgets are
// painted, and each text's ink is measured against what lies under it, from the pixels.
#include "notificadoresconteudo.h"
#include "programfolder.h"
#include "serverprocess.h"
#include "sessao.h"
#include "temas.h"
#include "testdatabase.h"
#include "tfrnoticias.h"
#include "tfrnotificacaopadrao.h"
#include "tsqlmgr.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {
// Minimum contrast ratio; any reading below it fails the case.
constexpr double kMinimo = 4.5;

// Runs one statement with its parameters through a fresh TSQLMGR.
void executa(const QString &sql, const QVariantList &params = {})
{
    TSQLMGR mgr;
    mgr.ComandoSQLParams(sql, params, true);
}

// What lies under a text: the region's most frequent colour.
QColor fundoDe(const QImage &img, const QRect &r)
{
    // Counts each colour in the region, with alpha forced opaque, so one colour at different
    // alphas is counted once.
    QHash<QRgb, int> conta;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++conta[img.pixel(x, y) | 0xff000000];
    // Keeps the most frequent colour; with strict ">", ties go to whichever colour the hash yields
    // first, and an empty region gives colour 0.
    QRgb moda = 0;
    int maior = -1;
    for (auto it = conta.cbegin(); it != conta.cend(); ++it)
        if (it.value() > maior) {
            maior = it.value();
            moda = it.key();
        }
    return QColor::fromRgb(moda);
}

// The text's ink: the pixel that stands out most from that background.
QColor tintaEm(const QImage &img, const QRect &r, const QColor &fundo)
{
    // Starts from the background at ratio 1, so only pixels that contrast with it replace it; a
    // region with no ink returns the background itself, whose ratio of 1 fails.
    QColor tinta = fundo;
    double maior = 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = QColor::fromRgb(img.pixel(x, y));
            const double razao = TTemasZYR::Contraste(c, fundo);
            if (razao > maior) {
                maior = razao;
                tinta = c;
            }
        }
    return tinta;
}

// One reading: a label for the report, and the ink and background colours; the ratio is worked out
// again on each call.
struct Leitura
{
    QString onde;
    QColor tinta;
    QColor fundo;
    double razao() const { return TTemasZYR::Contraste(tinta, fundo); }
};

Leitura le(const QString &onde, const QImage &img, QRect r)
{
    // Clipped to the image, so pixel() is never called outside it.
    r = r.intersected(img.rect());
    // The background is found first, because the ink search measures every pixel against it.
    const QColor fundo = fundoDe(img, r);
    return {onde, tintaEm(img, r, fundo), fundo};
}

// Every shown label and button with a text, in the window's picture.
QList<Leitura> textosDe(QWidget *janela, const QImage &img)
{
    QList<Leitura> lidas;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        // Skips widgets hidden relative to the window and widgets with no area.
        if (!w->isVisibleTo(janela) || w->width() <= 0 || w->height() <= 0)
            continue;
        QString texto;
        // The whole widget in window coordinates by default; for a label, only its contents
        // rectangle, which leaves out frame and margins.
        QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
        if (auto *rotulo = qobject_cast<QLabel *>(w)) {
            texto = rotulo->text();
            r = QRect(w->mapTo(janela, rotulo->contentsRect().topLeft()), rotulo->contentsRect().size());
        } else if (auto *botao = qobject_cast<QAbstractButton *>(w)) {
            texto = botao->text();
        }
        if (!texto.trimmed().isEmpty())
            lidas << le(w->objectName() + QStringLiteral(" \"") + texto.left(30) + QLatin1Char('"'), img, r);
    }
    return lidas;
}

// One report line per reading: the place, both colours as hex names, and the ratio to two
// decimals.
QString relata(const QList<Leitura> &lidas)
{
    QStringList linhas;
    for (const Leitura &l : lidas)
        linhas << QStringLiteral("%1: %2 on %3 = %4")
                      .arg(l.onde, l.tinta.name(), l.fundo.name())
                      .arg(l.razao(), 0, 'f', 2);
    return linhas.join(u'\n');
}

QString pastaDasFiguras()
{
    // The environment variable overrides the compiled-in KELMO_TEMAS_DIR folder.
    const QString pasta = qEnvironmentVariableIsSet("KELMO_TEMAS_DIR") ? qEnvironmentVariable("KELMO_TEMAS_DIR")
                                                                       : QStringLiteral(KELMO_TEMAS_DIR);
    // Created up front, so the screenshots saved later have a folder; mkpath's result is not
    // checked.
    QDir().mkpath(pasta);
    return pasta;
}
} // namespace

class TstLegibilidade : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programa;
    std::unique_ptr<TestDatabase> m_db;

    // The three broadcast and service toasts of the content checks, each in its text form.
    QList<TfrNotificacaoPadrao *> toasts(TNotificadoresConteudo &n)
    {
        QList<TfrNotificacaoPadrao *> feitos;
        // Instead of showing each toast, the hook collects it and forces the web part off, so
        // every toast uses its text form.
        n.mostraToast = [&feitos](const QString &, TfrNotificacaoPadrao *t, int) {
            t->webDesativado = [] { return true; };
            feitos << t;
        };
        // The four content tables are emptied, so only the rows inserted below can produce toasts.
        for (const char *t : {"TPODCASTS", "TCURSOS", "TINFORMATIVOSZYR_USU", "TINFORMATIVOSZYR"})
            executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // One podcast valid from an hour ago to an hour ahead, and one informative valid from a
        // day ago to a day ahead, both current at run time.
        executa(QStringLiteral("insert into TPODCASTS (BDIDWEB, BDTITULO, BDLINK, BDDATAINI, BDDATAFIN) values "
                               "(95, 'Reforma tributária: o que muda em 2027', 'https://youtu.be/Rf2027ibsCB', "
                               "dateadd(-1 hour to localtimestamp), dateadd(1 hour to localtimestamp))"));
        executa(QStringLiteral("insert into TINFORMATIVOSZYR (BDIDWEB, BDTITULO, BDLINK, BDDATAINI, BDDATAFIN) values "
                               "(15, 'Novidades da versão de dezembro', 'https://videos.zyr.example/15.mp4', "
                               "dateadd(-1 day to localtimestamp), dateadd(1 day to localtimestamp))"));
        // Clears user 2's last web-attendance notice and sets the thread parameter, so the
        // attendance check has something to notify.
        executa(QStringLiteral("update TUSUARIO set BDULTNOTIFATENDWEB = null where BDCODUSU = 2"));
        executa(QStringLiteral("update TTHREAD set BDVALORSTR = '16/12/2026 08:00:00' where BDPARAM = 'NotificaAtendWeb'"));
        // Clears the cache so the attendance check reads the database again.
        TAtendimentoWEBNotificacao::LimpaCache();
        // Run in this order, the toasts come out in the order of the names list in temas.
        n.internalNotificaAtendimentoWeb();
        n.internalNotificaZYRTalk();
        n.internalNotificaInformativos();
        // The first toast also gets the silence notice, so that text is read as well.
        if (!feitos.isEmpty())
            feitos.first()->MostraAvisoSilencio(
                QStringLiteral("Silêncio encerrado: 4 notificações deste tipo não foram mostradas."));
        return feitos;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir(m_programa.path()).mkpath(QStringLiteral("dll")));
        QVERIFY(QFile::copy(ServerProcess::distFile(QStringLiteral("dll/DllPadroes.rcc")),
                            m_programa.filePath(QStringLiteral("dll/DllPadroes.rcc"))));
        TProgramFolder::setPath(m_programa.path());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        WP_CODIGOUSUARIO = 2;
        WP_SISTEMAPADRAO_USUARIO = tsMalvo;
        TfrListaConteudo::EsperaLeitura() = 0;
    }
    // Leaves the Windows theme set for whatever runs afterwards.
    void cleanupTestCase() { TTemasZYR::SetTema(QStringLiteral("Windows")); }

    void temas_data()
    {
        QTest::addColumn<QString>("tema");
        // Toasts still on screen when the user changes the theme keep the look they were made with.
        QTest::addColumn<bool>("toastsDeAntes");
        QTest::newRow("Windows") << "Windows" << false;
        QTest::newRow("Escuro") << "Carbon" << false;
        QTest::newRow("Azul claro") << "Aqua Light" << false;
        QTest::newRow("Escuro, toasts de antes") << "Carbon" << true;
        QTest::newRow("Azul claro, toasts de antes") << "Aqua Light" << true;
    }

    void temas()
    {
        QFETCH(QString, tema);
        QFETCH(bool, toastsDeAntes);
        // Rows with earlier toasts build them under Windows and switch to the row's theme only
        // after they are shown.
        QVERIFY(TTemasZYR::SetTema(toastsDeAntes ? QStringLiteral("Windows") : tema));
        const QString pasta = pastaDasFiguras();
        // Screenshot suffix: "Aqua Light" with earlier toasts becomes "aqualight_antes".
        const QString sufixo = QString(tema).remove(QLatin1Char(' ')).toLower() +
                               (toastsDeAntes ? QStringLiteral("_antes") : QString());

        TNotificadoresConteudo n(nullptr, nullptr);
        const QList<TfrNotificacaoPadrao *> feitos = toasts(n);
        QCOMPARE(feitos.size(), 3);
        // Owning pointers delete the toasts when the case ends, including when a check fails.
        std::vector<std::unique_ptr<TfrNotificacaoPadrao>> vivos;
        for (TfrNotificacaoPadrao *t : feitos) {
            vivos.emplace_back(t);
            t->show();
            QVERIFY(QTest::qWaitForWindowExposed(t));
        }
        if (toastsDeAntes) {
            QVERIFY(TTemasZYR::SetTema(tema));
            // Lets the theme change reach the toasts that are already shown.
            QCoreApplication::processEvents();
        }
        const QStringList nomes{QStringLiteral("atendimento"), QStringLiteral("aovivo"), QStringLiteral("informativo")};
        QList<Leitura> lidas;
        for (int i = 0; i < feitos.size(); ++i) {
            TfrNotificacaoPadrao *t = feitos[i];
            const QImage img = t->grab().toImage();
            img.save(QDir(pasta).filePath(QStringLiteral("toast_%1_%2.png").arg(nomes[i], sufixo)));
            const QList<Leitura> destas = textosDe(t, img);
            // Each toast must give at least three readings; otherwise every one found is reported.
            QVERIFY2(destas.size() >= 3, qPrintable(relata(destas)));
            lidas += destas;
        }

        // The news window: a header over a gradient, the list's rows, and the page.
        QFile arquivo(TProgramFolder::file(QStringLiteral("atunews.zyr")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Field separator inside a news item.
        const QString S = QStringLiteral("\u00EC");
        // Six fields per item: "1", the title, an empty field, the text, an empty field, and the
        // date.
        const auto item = [&S](const QString &titulo, const QString &texto, const QString &data) {
            return QStringList{QStringLiteral("1"), titulo, QString(), texto, QString(), data}.join(S);
        };
        // The first line is a date, the second the window's title, then one line per item, joined
        // with CRLF and written as UTF-8.
        arquivo.write(QStringList{QStringLiteral("17/12/2026"), QStringLiteral("Notícias ZYR"),
                                  item(QStringLiteral("Nova versão disponível"),
                                       QStringLiteral("<b>Versão 2027.1</b>]_Veja as <a href=\"https://zyr.example/notas\">"
                                                      "notas da versão</a>.<ul><li>eSocial</li><li>Reinf</li></ul>"),
                                       QStringLiteral("16/12/2026")),
                                  item(QStringLiteral("Prazo da DCTFWeb"), QStringLiteral("Até o dia 15."),
                                       QStringLiteral("15/12/2026")),
                                  item(QStringLiteral("Curso de eSocial"), QStringLiteral("Inscrições abertas."),
                                       QStringLiteral("14/12/2026")),
                                  item(QStringLiteral("Feriado"), QStringLiteral("Sem expediente."),
                                       QStringLiteral("13/12/2026"))}
                          .join(QStringLiteral("\r\n"))
                          .toUtf8());
        arquivo.close();
        TfrNoticias w;
        w.resize(640, 480);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Waits until the page has loaded, then briefly again, so painting has finished before the
        // grab.
        QTRY_VERIFY(w.WB()->toPlainText().contains(QStringLiteral("notas da versão")));
        QTest::qWait(50);
        const QImage img = w.grab().toImage();
        img.save(QDir(pasta).filePath(QStringLiteral("noticias_%1.png").arg(sufixo)));

        // The header's title over its gradient: read against the band where the ink begins and ends.
        auto *titulo = w.findChild<QLabel *>(QStringLiteral("lbTitulo"));
        QVERIFY(titulo);
        const QRect rt(titulo->mapTo(&w, QPoint(0, 0)), titulo->size());
        // The row one pixel below Chart1's top serves as the gradient band's colour in each
        // column.
        const int topo = w.findChild<QWidget *>(QStringLiteral("Chart1"))->mapTo(&w, QPoint(0, 0)).y() + 1;
        int primeira = -1, ultima = -1;
        QColor tinta;
        double maior = 1;
        // For each column, pixels are measured against the band at that x. A ratio above 2 marks
        // the first and last inked columns, and the strongest pixel over all columns becomes the
        // ink.
        for (int x = rt.left(); x <= rt.right(); ++x) {
            const QColor banda = QColor::fromRgb(img.pixel(x, topo));
            for (int y = rt.top(); y <= rt.bottom(); ++y) {
                const QColor c = QColor::fromRgb(img.pixel(x, y));
                const double razao = TTemasZYR::Contraste(c, banda);
                if (razao > 2) {
                    if (primeira < 0)
                        primeira = x;
                    ultima = x;
                }
                if (razao > maior) {
                    maior = razao;
                    tinta = c;
                }
            }
        }
        QVERIFY(primeira >= 0);
        // The ink is read against the band at both inked ends, so each end of the gradient has to
        // pass.
        lidas << Leitura{QStringLiteral("header start"), tinta, QColor::fromRgb(img.pixel(primeira, topo))}
              << Leitura{QStringLiteral("header end"), tinta, QColor::fromRgb(img.pixel(ultima, topo))};

        QTreeWidget *lista = w.Lista();
        // One reading per header section, using its place in the viewport and the header's height.
        for (int s = 0; s < lista->header()->count(); ++s) {
            const QRect r(lista->header()->mapTo(&w, QPoint(lista->header()->sectionViewportPosition(s), 0)),
                          QSize(lista->header()->sectionSize(s), lista->header()->height()));
            lidas << le(QStringLiteral("column %1").arg(s), img, r);
        }
        QCOMPARE(lista->topLevelItemCount(), 4);
        // Columns 0 and 1 of all four rows; row 0 is marked as selected in its label.
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            for (int c = 0; c < 2; ++c) {
                const QRect v = lista->visualRect(lista->model()->index(i, c));
                const QRect r(lista->viewport()->mapTo(&w, v.topLeft()), v.size());
                lidas << le(QStringLiteral("row %1 column %2%3").arg(i).arg(c).arg(i == 0 ? " (selected)" : ""), img, r);
            }
        }
        const QRect pagina(w.WB()->viewport()->mapTo(&w, QPoint(0, 0)), w.WB()->viewport()->size());
        const Leitura texto = le(QStringLiteral("page"), img, pagina);
        lidas << texto;
        // The link's colour is on the page, and read on it.
        const QColor link = w.WB()->palette().color(QPalette::Link);
        bool linkPintado = false;
        for (int y = pagina.top(); y <= pagina.bottom() && !linkPintado; ++y)
            for (int x = pagina.left(); x <= pagina.right() && !linkPintado; ++x)
                linkPintado = qAbs(qRed(img.pixel(x, y)) - link.red()) + qAbs(qGreen(img.pixel(x, y)) - link.green()) +
                                  qAbs(qBlue(img.pixel(x, y)) - link.blue()) <= 12;
        // The link colour is read against the page background found above.
        lidas << Leitura{QStringLiteral("page link"), link, texto.fundo};

        // Every reading below the minimum is collected, so a failure lists all of them in one
        // message.
        QList<Leitura> ruins;
        for (const Leitura &l : std::as_const(lidas))
            if (l.razao() < kMinimo)
                ruins << l;
        QVERIFY2(ruins.isEmpty(), qPrintable(relata(ruins)));
        QVERIFY2(linkPintado, qPrintable(link.name()));
    }
};

QTEST_MAIN(TstLegibilidade)
#include "tst_legibilidade.moc"
