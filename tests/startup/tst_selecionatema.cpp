/*
 * Drives the theme-selection dialog inside a test MDI area: the list rows, the preview image,
 * confirming with Button1, leaving with Escape, and restoring a saved theme at start-up.
 * initTestCase points the program folder at a temporary directory and opens a demo database. It
 * also scripts every message box through TDialogService and hands m_mdi to TUtilForms_ZYR, so the
 * screens the dialog closes are the ones abreTelas opened there. init resets the theme, the
 * dialog's static theme, the stored user choice, the process flag and the open screens before each
 * test, so every test starts from the default theme with no screens. Tela writes into the test's
 * two lists which screens closed and which were asked to close while WP_EXECUTANDO_PROCESSO was
 * set.
 */
#include "dialogos.h"
#include "programfolder.h"
#include "screenuserconfig.h"
#include "sessao.h"
#include "temas.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "tfrselecionatema.h"
#include "modules/janelas.h"
#include "utilforms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {
// A screen that may refuse to close. What it saw when asked is noted outside it: a closed screen
// is gone.
class Tela : public QWidget
{
public:
    // The lists belong to the test and Tela only appends to them. The title carries the name, and
    // the refusal message in aScreenThatRefusesEndsTheLoop is checked to contain it.
    Tela(QString nome, QStringList *fechadas, QStringList *emProcesso)
        : m_nome(std::move(nome)), m_fechadas(fechadas), m_emProcesso(emProcesso)
    {
        setWindowTitle(m_nome);
    }
    // When true, closeEvent ignores the event and the screen stays open; the test that sets it
    // clears it again before returning.
    bool recusa = false;

protected:
    // The process flag is noted first, so a close asked while a process runs is recorded whether
    // the screen then refuses or closes.
    void closeEvent(QCloseEvent *e) override
    {
        if (WP_EXECUTANDO_PROCESSO)
            *m_emProcesso << m_nome;
        if (recusa) {
            e->ignore();
            return;
        }
        *m_fechadas << m_nome;
        e->accept();
    }

private:
    QString m_nome;
    QStringList *m_fechadas;
    QStringList *m_emProcesso;
};

// Mean gray level, 0 to 255, over the pixmap scaled to 40 by 40 (1600 pixels), used to tell a
// light preview from a dark one.
int luminosidade(const QPixmap &p)
{
    const QImage img = p.toImage().scaled(40, 40);
    qint64 soma = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            soma += qGray(img.pixel(x, y));
    return int(soma / (img.width() * img.height()));
}

// Clicks the centre of the row's rectangle on the viewport, so the selection goes through the same
// mouse path a user takes.
void clicaLinha(QListWidget *lista, int linha)
{
    const QRect r = lista->visualItemRect(lista->item(linha));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
}

// Row of the theme with that StyleName in WP_TEMAS, or -1 when none matches; the tests take list
// rows to follow WP_TEMAS order, as listAndPreviews checks for row 0.
int linhaDoTema(const QString &styleName)
{
    for (int i = 0; i < WP_TEMAS.size(); ++i)
        if (WP_TEMAS.at(i).StyleName == styleName)
            return i;
    return -1;
}

// Saves a grab only when KELMO_SHOTS_DIR is set and not empty; otherwise does nothing.
void salva(QWidget *w, const QString &nome)
{
    if (const QString dir = qEnvironmentVariable("KELMO_SHOTS_DIR"); !dir.isEmpty())
        w->grab().save(QDir(dir).filePath(nome));
}
} // namespace

class TstSelecionaTema : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and kept for the whole run.
    std::unique_ptr<TestDatabase> m_db;
    // Temporary program folder, removed with the test object.
    QTemporaryDir m_programa;
    // The area handed to TUtilForms_ZYR; screens opened by abreTelas live here.
    QMdiArea m_mdi;
    // Filled by Tela::closeEvent and cleared by init.
    QStringList m_fechadas;
    QStringList m_fechadasEmProcesso;

    // Opens n screens titled Tela 1 to Tela n, in that order; threeScreensCloseOneByOne expects
    // them closed in the same order.
    QList<Tela *> abreTelas(int n)
    {
        QList<Tela *> telas;
        for (int i = 1; i <= n; ++i) {
            auto *t = new Tela(QStringLiteral("Tela %1").arg(i), &m_fechadas, &m_fechadasEmProcesso);
            m_mdi.addSubWindow(t)->show();
            telas << t;
        }
        return telas;
    }

private slots:
    void initTestCase()
    {
        // Keeps standard locations apart from the real user's.
        QStandardPaths::setTestModeEnabled(true);
        TProgramFolder::setPath(m_programa.path());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        // Boxes don't block: each answer comes from TDialogService::responde, and every box shown
        // is recorded in registros().
        TDialogService::setScripted(true);
        // The stored theme choice is per user; usersThemeAtTheNextStart switches to user 3 to
        // check that.
        WP_CODIGOUSUARIO = 2;
        TTemasZYR::CarregaTemas();
        // At least two themes are needed to pick one other than the current theme.
        QVERIFY(WP_TEMAS.size() >= 2);
        TUtilForms_ZYR::setMdiArea(&m_mdi);
        m_mdi.resize(900, 600);
        m_mdi.show();
    }

    void init()
    {
        TDialogService::limpa();
        // Default theme in use, no theme held by the dialog, and an empty stored choice.
        TTemasZYR::SetTema(QStringLiteral("Windows"));
        TfrSelecionaTema::setWTema(QString());
        WP_EXECUTANDO_PROCESSO = false;
        TScreenUserConfig::SalvarParaUsuario_Estatico(QStringLiteral("TfrSelecionaTema"), QStringLiteral("Tema"), QString());
        // Screens that refuse can survive closeAllSubWindows; qDeleteAll removes any subwindow
        // left, so nothing carries into the next test.
        m_mdi.closeAllSubWindows();
        qDeleteAll(m_mdi.subWindowList());
        m_fechadas.clear();
        m_fechadasEmProcesso.clear();
    }

    void listAndPreviews()
    {
        // On opening, the dialog selects the row of the theme in use and previews it; the preview
        // label's tema property tells which theme the pixmap shows.
        TfrSelecionaTema fr(nullptr);
        fr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fr));
        QCOMPARE(fr.windowTitle(), QStringLiteral("Personalização de telas"));
        QCOMPARE(fr.lbTemas()->count(), WP_TEMAS.size());
        QCOMPARE(fr.lbTemas()->item(0)->text(), WP_TEMAS.at(0).Descricao);
        QCOMPARE(fr.lbTemas()->currentRow(), linhaDoTema(QStringLiteral("Windows")));
        QCOMPARE(fr.imPreviewTema()->property("tema").toString(), QStringLiteral("Windows"));
        const int claro = luminosidade(fr.imPreviewTema()->pixmap());
        salva(&fr, QStringLiteral("b-tema-claro.png"));

        clicaLinha(fr.lbTemas(), linhaDoTema(QStringLiteral("Carbon")));
        QCOMPARE(fr.imPreviewTema()->property("tema").toString(), QStringLiteral("Carbon"));
        const int escuro = luminosidade(fr.imPreviewTema()->pixmap());
        // The dark preview must be more than 60 gray levels below the light one; on failure the
        // message shows both values.
        QVERIFY2(escuro + 60 < claro, qPrintable(QStringLiteral("%1 / %2").arg(escuro).arg(claro)));
        // Nothing changes before the button.
        QCOMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Windows"));
    }

    void noScreenOpenAppliesAtOnce()
    {
        TfrSelecionaTema fr(nullptr);
        fr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fr));
        clicaLinha(fr.lbTemas(), linhaDoTema(QStringLiteral("Carbon")));
        // Set by hand so the check below proves that applying the theme clears it.
        WP_EXECUTANDO_PROCESSO = true;
        QTest::mouseClick(fr.Button1(), Qt::LeftButton);
        QCOMPARE(fr.result(), int(QDialog::Accepted));
        // With no screens open, no box is shown.
        QVERIFY(TDialogService::registros().isEmpty());
        // QTRY because the theme may be applied only after the click returns, from the event loop.
        QTRY_COMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Carbon"));
        QVERIFY(!WP_EXECUTANDO_PROCESSO);
        // A palette window colour with gray level under 80 shows that the palette itself changed,
        // not only the theme name.
        QVERIFY(qGray(QApplication::palette().color(QPalette::Window).rgb()) < 80);
        // Applying also stores the choice for the current user.
        QCOMPARE(TScreenUserConfig::CarregarDoUsuario_Estatico(QStringLiteral("TfrSelecionaTema"), QStringLiteral("Tema")),
                 QStringLiteral("Carbon"));

        // The window itself in the dark theme.
        TfrSelecionaTema escuro(nullptr);
        escuro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&escuro));
        // A new dialog opens on the row of the theme now in use.
        QCOMPARE(escuro.lbTemas()->currentRow(), linhaDoTema(QStringLiteral("Carbon")));
        salva(&escuro, QStringLiteral("b-tema-escuro.png"));
    }

    void threeScreensCloseOneByOne()
    {
        // The screens belong to m_mdi; telas is kept only by name.
        const QList<Tela *> telas = abreTelas(3);
        TfrSelecionaTema fr(nullptr);
        fr.show();
        clicaLinha(fr.lbTemas(), linhaDoTema(QStringLiteral("Carbon")));
        // Yes to the single box asking to close the open screens.
        TDialogService::responde(int(mrYes));
        QTest::mouseClick(fr.Button1(), Qt::LeftButton);
        QCOMPARE(TDialogService::registros().size(), 1);
        // One box in all, the question before closing, and none per screen.
        QVERIFY(TDialogService::registros()[0].texto.startsWith(QStringLiteral("Para aplicar o novo tema")));
        // Each close waits for the event loop: the button's click closed nothing yet.
        QVERIFY(m_fechadas.isEmpty());
        QTRY_COMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Carbon"));
        // By the time the new theme is in use, all three screens have closed in the order they
        // were opened.
        QCOMPARE(m_fechadas, (QStringList{QStringLiteral("Tela 1"), QStringLiteral("Tela 2"), QStringLiteral("Tela 3")}));
        QVERIFY(!WP_EXECUTANDO_PROCESSO);
        QTRY_COMPARE(m_mdi.subWindowList().size(), 0);
        Q_UNUSED(telas);
    }

    void aScreenThatRefusesEndsTheLoop()
    {
        QList<Tela *> telas = abreTelas(3);
        // The middle screen refuses, so only the first closes and the loop stops at the second.
        telas[1]->recusa = true;
        TfrSelecionaTema fr(nullptr);
        fr.show();
        clicaLinha(fr.lbTemas(), linhaDoTema(QStringLiteral("Carbon")));
        TDialogService::responde(int(mrYes));
        QTest::mouseClick(fr.Button1(), Qt::LeftButton);
        // The second box reports the screen that refused.
        QTRY_COMPARE(TDialogService::registros().size(), 2);
        QVERIFY(TDialogService::registros()[1].texto.contains(QStringLiteral("Tela 2")));
        QCOMPARE(m_fechadas, QStringList{QStringLiteral("Tela 1")});
        QVERIFY(m_fechadasEmProcesso.contains(QStringLiteral("Tela 1"))); // closing the main window was refused meanwhile
        QVERIFY(!WP_EXECUTANDO_PROCESSO);
        // After a refusal, the old theme stays in place and nothing is stored.
        QCOMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Windows"));
        // Nothing further is asked of the screens left.
        QTest::qWait(50);
        QCOMPARE(m_fechadas, QStringList{QStringLiteral("Tela 1")});
        // The third screen was never asked to close.
        QVERIFY(telas[2]->isVisible());
        QCOMPARE(TScreenUserConfig::CarregarDoUsuario_Estatico(QStringLiteral("TfrSelecionaTema"), QStringLiteral("Tema")),
                 QString());
        // Cleared so init can close and delete this screen.
        telas[1]->recusa = false;
    }

    void decliningKeepsEverything()
    {
        // Declining keeps the dialog, both screens and the theme as they were; the short wait lets
        // any queued close run.
        abreTelas(2);
        TfrSelecionaTema fr(nullptr);
        fr.show();
        clicaLinha(fr.lbTemas(), linhaDoTema(QStringLiteral("Carbon")));
        TDialogService::responde(int(mrNo));
        QTest::mouseClick(fr.Button1(), Qt::LeftButton);
        QVERIFY(fr.isVisible());
        QTest::qWait(20);
        QVERIFY(m_fechadas.isEmpty());
        QCOMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Windows"));
        QVERIFY(!WP_EXECUTANDO_PROCESSO);
    }

    void leavingWithoutConfirming()
    {
        TfrSelecionaTema fr(nullptr);
        fr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fr));
        // The row in use: leaving asks nothing.
        QTest::keyClick(&fr, Qt::Key_Escape);
        QVERIFY(!fr.isVisible());
        QVERIFY(TDialogService::registros().isEmpty());

        fr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fr));
        clicaLinha(fr.lbTemas(), linhaDoTema(QStringLiteral("Carbon")));
        // Answers by button text: the box offers Sim and Não, and Não keeps the dialog open.
        TDialogService::responde(QStringLiteral("Não"));
        // Escape sent to the list still reaches the dialog's leave check, since a row other than
        // the theme in use is selected.
        QTest::keyClick(fr.lbTemas(), Qt::Key_Escape);
        QCOMPARE(TDialogService::registros().size(), 1);
        QCOMPARE(TDialogService::registros()[0].texto,
                 QStringLiteral("Você não confirmou a personalização selecionada, deseja sair mesmo assim?"));
        QCOMPARE(TDialogService::registros()[0].botoes, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
        QVERIFY(fr.isVisible());

        TDialogService::responde(QStringLiteral("Sim"));
        // close() goes through the same question; the second box is recorded and Sim lets the
        // dialog close.
        fr.close();
        QVERIFY(!fr.isVisible());
        QCOMPARE(TDialogService::registros().size(), 2);
    }

    void usersThemeAtTheNextStart()
    {
        // CarregaTemaUsuario reads the stored name for WP_CODIGOUSUARIO, applies that theme and
        // keeps it as wTema.
        TScreenUserConfig::SalvarParaUsuario_Estatico(QStringLiteral("TfrSelecionaTema"), QStringLiteral("Tema"),
                                                      QStringLiteral("Aqua Light"));
        TfrSelecionaTema::CarregaTemaUsuario();
        QCOMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Aqua Light"));
        QCOMPARE(TfrSelecionaTema::wTema(), QStringLiteral("Aqua Light"));

        // A name no theme has (an older release's, a hand edit) leaves the theme alone.
        TTemasZYR::SetTema(QStringLiteral("Windows"));
        TScreenUserConfig::SalvarParaUsuario_Estatico(QStringLiteral("TfrSelecionaTema"), QStringLiteral("Tema"),
                                                      QStringLiteral("Vapor'; drop table TUSUARIO"));
        // The stored text only ever matches a theme name; no theme has this one, so nothing is
        // applied.
        TfrSelecionaTema::CarregaTemaUsuario();
        QCOMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Windows"));

        // Another user keeps the default.
        WP_CODIGOUSUARIO = 3;
        // User 3 has no stored choice, so the theme set before stays.
        TfrSelecionaTema::CarregaTemaUsuario();
        QCOMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Windows"));
        // User 2 is restored for the tests that follow.
        WP_CODIGOUSUARIO = 2;
    }

    // The main window applies the user's theme at the session start and opens the window from
    // the window menu's entry.
    void wiredIntoTheMainWindow()
    {
        TScreenUserConfig::SalvarParaUsuario_Estatico(QStringLiteral("TfrSelecionaTema"), QStringLiteral("Tema"),
                                                      QStringLiteral("Carbon"));
        // The main window is built without being shown; emitting its signals drives the wiring
        // directly.
        TfrKelmo janela;
        emit janela.carregaTemaUsuario();
        QCOMPARE(TTemasZYR::TemaAtual(), QStringLiteral("Carbon"));
        QString aberta;
        // The dialog opens modally and blocks inside the emit below, so a zero-delay timer queued
        // first finds it as the active modal widget, records its title and closes it.
        QTimer::singleShot(0, this, [&] {
            if (auto *fr = qobject_cast<TfrSelecionaTema *>(QApplication::activeModalWidget())) {
                aberta = fr->windowTitle();
                fr->close();
            }
        });
        emit janela.gerenciadorJanelas()->mudarTema();
        // Stays empty if the dialog never opened as a modal widget.
        QCOMPARE(aberta, QStringLiteral("Personalização de telas"));
    }
};

// QTEST_MAIN builds a QApplication, which the widgets and palette checks need.
QTEST_MAIN(TstSelecionaTema)
#include "tst_selecionatema.moc"
