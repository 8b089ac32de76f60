// The screen search in the real main window: Ctrl+Shift, typed text, arrow keys and Enter open a
// payroll screen while accounting is the module, switching modules first.
#include "classregistry.h"
#include "controlafavoritos.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "handles.h"
#include "kelmoclock.h"
#include "modules/classeskelmo.h"
#include "modules/trocamodulo.h"
#include "navigation/favoritolistboxform.h"
#include "navigation/selecionamenu.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "tpublicas.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

namespace {
// Clears the user session before setting the user code, then applies that user's personalization;
// each test calls it before building its window.
void entra(int usuario)
{
    LimpaSessaoUsuario();
    TPublicas::SetCodigoUsuario(usuario);
    TPublicas::setPersonalizacao();
}

// The main window shown on accounting, with its favourites as the first show makes them.
void mostraNaContabilidade(TfrKelmo &janela)
{
    janela.FJaEntrouFormShow = true; // no server here for the first show's checks
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // Module 4 is the accounting module the tests start from. The favourites are created and
    // refreshed after it so the popups already have rows before any click.
    janela.CarregaModuloUsuario(4);
    emit janela.criaFavoritos();
    TControlaFavoritos::Instancia()->AtualizarFavoritos();
}
} // namespace

class TstPesquisaShell : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests: standard paths go to test locations, dialogs run scripted, the
    // program folder comes from KELMO_DIST_DIR, and the clock is pinned to one instant.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
        HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
        dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:1")); // no application server here
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(14, 2, 11)));
    }
    // Undoes the pinned clock and the user menu source that tests install, so neither outlives
    // this test case.
    void cleanupTestCase()
    {
        TKelmoClock::setNow({});
        TMenuGroup::setFonteUsuario({});
    }

    void abreTelaDeOutroModulo()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        entra(2); // Marta, accounting
        // The user's menu source for this test: the first function returns a single prefix and the
        // second returns false.
        TMenuGroup::setFonteUsuario({[] { return QStringList{QStringLiteral("rhCadTrabalhador_")}; },
                                     [] { return false; }});

        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // no server here for the first show's checks
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        janela.CarregaModuloUsuario(4);
        // Module 4 must map to tsMalvo here; after Enter the test expects tsNimra, which shows
        // that the module really switched.
        QCOMPARE(int(WP_SISTEMA), int(tsMalvo));
        janela.FSeleciona = true; // the session has started
        // Called with false here and with true at the end of the test, which restores the setting.
        janela.HotKeysRegister(false);
        // The end of the login builds the search's index on a worker, before any key asks for it.
        const std::shared_ptr<TIndiceMenus> indice = TfrSelecionaMenu::IndiceDaJanela(&janela);
        // The index is neither loaded nor being prepared until sessaoIniciada is emitted. Right
        // after the signal it reports preparing, and QTRY_VERIFY then polls until it is loaded.
        QVERIFY(!indice->Carregado() && !indice->Preparando());
        emit janela.sessaoIniciada();
        QVERIFY(indice->Preparando());
        QTRY_VERIFY(indice->Carregado());

        // The chord is sent with the modifiers Qt would report at each step: Shift is pressed
        // while Control is held, Shift is released with both held, then Control is released. This
        // sequence is what opens the popup.
        QTest::keyPress(&janela, Qt::Key_Control);
        QTest::keyPress(&janela, Qt::Key_Shift, Qt::ControlModifier);
        QTest::keyRelease(&janela, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyRelease(&janela, Qt::Key_Control, Qt::ControlModifier);
        auto *popup = TfrSelecionaMenu::DaJanela(&janela);
        QVERIFY(popup);
        // Activation happens asynchronously, so this polls; focus is checked only once the popup
        // is active.
        QTRY_VERIFY(popup->isActiveWindow());
        QVERIFY(popup->edPesquisa()->hasFocus());
        // Opens on accounting with the shell's entries; Ctrl+Z widens to every module.
        QCOMPARE(popup->lbFiltro()->item(popup->lbFiltro()->count() - 1)->data(TfrSelecionaMenu::PapelCodSis).toInt(),
                 4);
        // Sent to whatever has focus, which the check above proved is the search edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QListWidget *lb = popup->lbPesquisa();
        // Portuguese typed without its accents finds the payroll's holiday screens.
        QTest::mouseClick(popup->edPesquisa(), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ferias"));
        // Captions are gathered so that a failure message lists everything that was found.
        QStringList achadas;
        for (int i = 0; i < lb->count(); ++i)
            achadas << lb->item(i)->data(TfrSelecionaMenu::PapelCaption).toString();
        QVERIFY2(achadas.contains(QStringLiteral("Férias...")) && achadas.contains(QStringLiteral("Férias coletivas...")),
                 qPrintable(achadas.join(QLatin1Char('|'))));
        // Ctrl+A selects all the text and Backspace clears it, so the next search starts from an
        // empty edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("trabalha"));
        // Results can arrive after typing ends, so this waits for at least one.
        QTRY_VERIFY(lb->count() >= 1);
        // Down in the edit moves focus into the result list. The loop then keeps pressing Down
        // until the entry with that menu name is current.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), lb);
        while (lb->currentItem()->data(TfrSelecionaMenu::PapelMenuName).toString() !=
               QLatin1String("rhCadTrabalhador_TTRABALHADOR__CAD"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // That entry belongs to module 2, not the current module 4, so Enter must switch modules
        // before it opens the screen.
        QCOMPARE(lb->currentItem()->data(TfrSelecionaMenu::PapelCodSis).toInt(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        // After Enter, the popup closes, the module becomes tsNimra with the mmNimra menu bar, an
        // MDI subwindow holds frCadTrabalhador, and the window is left enabled.
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(int(WP_SISTEMA), int(tsNimra));
        QCOMPARE(janela.menuBar()->objectName(), QStringLiteral("mmNimra"));
        bool aberta = false;
        for (QMdiSubWindow *sub : janela.mdiArea()->subWindowList())
            aberta = aberta || (sub->widget() && sub->widget()->objectName() == QLatin1String("frCadTrabalhador"));
        QVERIFY(aberta);
        QVERIFY(janela.isEnabled());
        // Screens are closed so the next test starts from an empty MDI area.
        janela.FechaTelas();
        janela.HotKeysRegister(true);
    }

    // A favourite of payroll, double-clicked in the popup of the tool bar's button while
    // accounting is the module.
    void abreFavoritoDeOutroModulo()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        entra(2);
        TfrKelmo janela;
        mostraNaContabilidade(janela);
        // The tool bar's barra_favorito button shows the favourites popup, which is then found as
        // a child of the window.
        QTest::mouseClick(janela.botao(QStringLiteral("barra_favorito")), Qt::LeftButton);
        auto *popup = janela.findChild<TFavoritoListBoxForm *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isActiveWindow());
        QListWidget *lb = popup->ListBox();
        int linha = -1;
        for (int i = 0; i < lb->count(); ++i)
            if (lb->item(i)->data(TFavoritoListBoxForm::PapelClasseTela).toString() == QLatin1String("TfrCadTrabalhador"))
                linha = i;
        // The match must lie past row 0; the last test shows that row 0 holds the checkbox row.
        QVERIFY(linha > 0);
        // The row's centre is mapped from the list's viewport into popup coordinates, because the
        // events go to the popup's window handle. A single click selects the row before the
        // double-click opens it.
        const QPoint p = lb->viewport()->mapTo(popup, lb->visualItemRect(lb->item(linha)).center());
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(popup->windowHandle(), Qt::LeftButton, {}, p);
        // Checked without polling, so the module switch must already be done once the double-click
        // returns.
        QCOMPARE(int(WP_SISTEMA), int(tsNimra));
        bool aberta = false;
        for (QMdiSubWindow *sub : janela.mdiArea()->subWindowList())
            aberta = aberta || (sub->widget() && sub->widget()->objectName() == QLatin1String("frCadTrabalhador"));
        QVERIFY(aberta);
        QVERIFY(!janela.trocaModulo()->trava().Travado()); // the redraw lock was given back
        janela.FechaTelas();
    }

    // A person marks the open screen with its star: the favourites popup of the tool bar lists it
    // at once, and the desktop's, which is the same popup; the star again takes it out.
    void estrelaDaTelaMarcaFavorito()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        entra(1); // Helena, no favourites yet
        TMenuGroup::setFonteUsuario({[] { return QStringList{}; }, [] { return true; }});
        TfrKelmo janela;
        mostraNaContabilidade(janela);
        // The chart-of-accounts action is found by object name and triggered as the menu would do
        // it; its screen is then located among the MDI subwindows as frPlanoContas.
        QAction *plano = janela.findChild<QAction *>(QStringLiteral("srPlanoContas_TPLANO__CAD"));
        QVERIFY(plano && plano->isEnabled());
        plano->trigger();
        QWidget *tela = nullptr;
        for (QMdiSubWindow *sub : janela.mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String("frPlanoContas"))
                tela = sub->widget();
        QVERIFY(tela);
        auto *estrela = tela->findChild<QToolButton *>(QStringLiteral("btFavorito"));
        QVERIFY(estrela);
        // The star's accessible name follows its state: "Adicionar" while unmarked, "Remover"
        // while marked.
        QCOMPARE(estrela->accessibleName(), QStringLiteral("Adicionar aos favoritos"));

        auto *favoritos = janela.findChild<TFavoritoListBoxForm *>();
        QVERIFY(favoritos);
        // Each row is rendered as class|path so that one comparison covers both roles.
        auto linhas = [favoritos] {
            QStringList l;
            for (int i = 0; i < favoritos->ListBox()->count(); ++i) {
                const QListWidgetItem *item = favoritos->ListBox()->item(i);
                l << item->data(TFavoritoListBoxForm::PapelClasseTela).toString() + QLatin1Char('|') +
                         item->data(TFavoritoListBoxForm::PapelCaminho).toString();
            }
            return l;
        };
        // With no favourites the list holds only the checkbox row and the empty placeholder, both
        // with an empty path.
        QCOMPARE(linhas(), (QStringList{TFavoritoListBoxForm::ClasseCheckBox + QLatin1Char('|'),
                                        TFavoritoListBoxForm::ClasseVazia + QLatin1Char('|')}));

        QTest::mouseClick(estrela, Qt::LeftButton);
        QCOMPARE(estrela->accessibleName(), QStringLiteral("Remover dos favoritos"));
        QVERIFY(estrela->isChecked());
        QTest::mouseClick(janela.botao(QStringLiteral("barra_favorito")), Qt::LeftButton);
        QTRY_VERIFY(favoritos->isVisible());
        // The new favourite takes the placeholder's place, with Cadastros/Plano de contas... as
        // its path.
        QCOMPARE(linhas(), (QStringList{TFavoritoListBoxForm::ClasseCheckBox + QLatin1Char('|'),
                                        QStringLiteral("TfrPlanoContas|Cadastros/Plano de contas...")}));
        favoritos->hide();

        QTest::mouseClick(estrela, Qt::LeftButton);
        QCOMPARE(estrela->accessibleName(), QStringLiteral("Adicionar aos favoritos"));
        QVERIFY(!estrela->isChecked());
        // A second star click removes the favourite, so the list goes back to two rows ending with
        // the empty placeholder, even while the popup is hidden.
        QCOMPARE(linhas().size(), 2);
        QCOMPARE(linhas().last(), TFavoritoListBoxForm::ClasseVazia + QLatin1Char('|'));
        janela.FechaTelas();
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TstPesquisaShell)
#include "tst_pesquisa_shell.moc"
