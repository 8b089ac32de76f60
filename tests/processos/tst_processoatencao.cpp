/*
 * Tests the attention dialog TfrProcessoAtencao and the pure functions behind it. Parameters reach
 * the dialog as a JSON value in TParametroJSON plus a TParametroOnComponentCreate callback, passed
 * to SetListaObj either directly or by class name through
 * TPackagesUtil::CarregaFormModalParamsObj. Analisa turns the JSON into TParametrosAtencao or an
 * error text, and PosicoesBotoes and LarguraBotao give the button geometry the shown dialog must
 * match. TDialogService runs scripted, and its records are cleared before each test so that error
 * messages can be read back. Modal cases click from a zero-delay timer, which fires only once the
 * modal loop is running.
 */
#include "dialogos.h"
#include "packagesutil.h"
#include "parametrosatencao.h"
#include "tfrprocessoatencao.h"
#include "classregistry.h"
#include "programfolder.h"
#include "utilmenus.h"

#include <QAction>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

using namespace ParametrosAtencao;

namespace {
QJsonArray textos(const QStringList &l)
{
    return QJsonArray::fromStringList(l);
}

// Builds a call with buttons switched on and the caption "Fechamento", which later becomes the
// window title. Captions and object names are given as parallel lists, and lines default to none.
QJsonObject comBotoes(const QStringList &legendas, const QStringList &nomes, const QStringList &linhas = {})
{
    return {{"Caption", "Fechamento"},
            {"Linhas", textos(linhas)},
            {"OptBotoes", true},
            {"Botoes", textos(legendas)},
            {"BotoesNomes", textos(nomes)}};
}

// Numbers from 1 upwards: ("b", 3) gives b1, b2, b3, and n of 0 or less gives an empty list.
QStringList numerados(const QString &prefixo, int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << prefixo + QString::number(i);
    return l;
}

// What the caller's creation callback saw.
struct Criados
{
    // The type and object name for each callback call, in order, followed by the object names of
    // buttons clicked through the OnClick the callback installed.
    QList<QPair<TTipoProcessoAtencao, QString>> componentes;
    QStringList cliques;
};

// Builds the dialog as the form loader does, shows it and lets it lay itself out.
TfrProcessoAtencao *mostra(const QJsonValue &params, Criados *criados = nullptr)
{
    auto *d = new TfrProcessoAtencao;
    // With delete-on-close off, the caller's unique_ptr stays the only owner, so closing the
    // dialog does not free it underneath the test.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    TParametroJSON json(params);
    // A null criados makes the callback a no-op. Otherwise it records every created widget and
    // replaces each button's OnClick with a recorder, so criados must outlive any click.
    TParametroOnComponentCreate cb([criados](TTipoProcessoAtencao tipo, QWidget *c) {
        if (!criados)
            return;
        criados->componentes.append({tipo, c->objectName()});
        if (auto *bt = qobject_cast<TButton_Unificado *>(c))
            bt->OnClick = [criados](QObject *s) { criados->cliques << s->objectName(); };
    });
    // The JSON comes first and the callback second. show runs before mostra returns, while json
    // and cb are still in scope.
    d->SetListaObj({&json, &cb});
    d->show();
    return d;
}

void salva(QWidget *w, const QString &nome)
{
    // Screenshots are written only when KELMO_SHOTS_DIR is set and non-empty, so the tests also
    // pass without a place to save them.
    if (const QString dir = qEnvironmentVariable("KELMO_SHOTS_DIR"); !dir.isEmpty())
        w->grab().save(QDir(dir).filePath(nome));
}
} // namespace

class TstProcessoAtencao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt's test mode points standard locations at test directories, away from the user's real
        // ones.
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        // Registers the class so that later tests can open it by its class name.
        TfrProcessoAtencao::Registra();
    }

    // Clears the dialog records, so each test sees only the messages it caused.
    void init() { TDialogService::limpa(); }

    // Each row gives the raw JSON, the expected error, and the button count, login flag and line
    // count the parser must produce. Non-objects and unparsable text give ErroNaoObjeto. A
    // wrong-typed line, button or name gives its own error and leaves the counts at zero. A
    // non-array Linhas and a non-string Caption are simply ignored.
    void parameters_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<int>("botoes");
        QTest::addColumn<bool>("login");
        QTest::addColumn<int>("linhas");
        const QString naoObjeto = QString::fromUtf8(ErroNaoObjeto);
        const QString nomes = QString::fromUtf8(ErroNomesBotoes);
        QTest::newRow("array") << QByteArray("[1,2]") << naoObjeto << 0 << false << 0;
        QTest::newRow("string") << QByteArray("\"Botoes\"") << naoObjeto << 0 << false << 0;
        QTest::newRow("broken text") << QByteArray("{\"Linhas\": [") << naoObjeto << 0 << false << 0;
        QTest::newRow("empty object") << QByteArray("{}") << QString() << 0 << false << 0;
        QTest::newRow("line not a string") << QByteArray(R"({"Linhas":["a",3]})")
                                           << QString::fromUtf8(ErroTipoLinha) << 0 << false << 0;
        QTest::newRow("lines not an array are ignored") << QByteArray(R"({"Linhas":"a"})") << QString() << 0 << false
                                                        << 0;
        QTest::newRow("caption not a string") << QByteArray(R"({"Caption":5,"Linhas":["a","b"]})") << QString() << 0
                                              << false << 2;
        QTest::newRow("button not a string")
            << QByteArray(R"({"OptBotoes":true,"Botoes":["a",{}],"BotoesNomes":["b1","b2"]})")
            << QString::fromUtf8(ErroTipoBotao) << 0 << false << 0;
        QTest::newRow("one name fewer")
            << QByteArray(R"({"OptBotoes":true,"Botoes":["a","b"],"BotoesNomes":["b1"]})") << nomes << 0 << false << 0;
        QTest::newRow("names missing") << QByteArray(R"({"OptBotoes":true,"Botoes":["a"]})") << nomes << 0 << false
                                       << 0;
        QTest::newRow("name not a string")
            << QByteArray(R"({"OptBotoes":true,"Botoes":["a"],"BotoesNomes":[1]})") << nomes << 0 << false << 0;
        // With both switches on, buttons are built and login is not. Only a JSON true counts as
        // switching either one on.
        QTest::newRow("buttons win over login")
            << QByteArray(R"({"OptBotoes":true,"OptLogin":true,"Botoes":["a"],"BotoesNomes":["b1"]})") << QString()
            << 1 << false << 0;
        QTest::newRow("login") << QByteArray(R"({"OptBotoes":false,"OptLogin":true})") << QString() << 0 << true << 0;
        QTest::newRow("only a JSON true switches on")
            << QByteArray(R"({"OptBotoes":"true","OptLogin":1,"Botoes":["a"],"BotoesNomes":["b1"]})") << QString()
            << 0 << false << 0;
        QTest::newRow("buttons without Botoes build none") << QByteArray(R"({"OptBotoes":true,"OptLogin":true})")
                                                           << QString() << 0 << false << 0;
        // Produces compact JSON for n buttons, with captions b1..bn and names bt1..btn.
        const auto muitos = [](int n) {
            return QJsonDocument(comBotoes(numerados("b", n), numerados("bt", n))).toJson(QJsonDocument::Compact);
        };
        QTest::newRow("50 buttons") << muitos(50) << QString() << 50 << false << 0;
        // One button over MaxBotoes is rejected with a message that gives both the count received
        // and the limit.
        QTest::newRow("too many buttons")
            << muitos(MaxBotoes + 1)
            << QStringLiteral("TfrProcessoAtencao.FormShow.internalPaintButtons: %1 botões informados, o máximo é %2!")
                   .arg(MaxBotoes + 1)
                   .arg(MaxBotoes)
            << 0 << false << 0;
    }

    void parameters()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, erro);
        const TParametrosAtencao p = Analisa(QByteArrayView(json));
        QCOMPARE(p.Erro, erro);
        QTEST(int(p.Legendas.size()), "botoes");
        // The Botoes flag must follow whether any captions survived. So OptBotoes true with no
        // Botoes array reports no buttons, and login stays off as well.
        QCOMPARE(p.Botoes, p.Legendas.size() > 0);
        QTEST(p.Login, "login");
        QTEST(int(p.Linhas.size()), "linhas");
    }

    void buttonPlacement()
    {
        // Three buttons on a 600-pixel client: slots of 560/3 centred at 113, 299 and 486.
        const auto p = PosicoesBotoes(600, {80, 81, 120});
        QCOMPARE(p.size(), 3);
        // Left is the slot centre minus half the width, rounded down: 80 and 81 both give 40, and
        // 120 gives 60.
        QCOMPARE(p[0].Left, 113 - 40);
        QCOMPARE(p[1].Left, 299 - 40);
        QCOMPARE(p[2].Left, 486 - 60);
        for (const TPosicaoBotao &b : p)
            QCOMPARE(b.Linha, 0);
        // Width 50 holds up to 29, and 30 steps up to 60.
        QCOMPARE(LarguraBotao(7), 50);
        QCOMPARE(LarguraBotao(29), 50);
        QCOMPARE(LarguraBotao(30), 60);

        // Buttons wider than their slots go on rows of as many as fit, none overlapping.
        const QList<int> larguras(50, 90);
        const auto rows = PosicoesBotoes(1000, larguras);
        QCOMPARE(rows.size(), 50);
        QCOMPARE(rows.last().Linha, 4); // 10 a row (960 / 10 = 96 >= 90), five rows
        for (int i = 1; i < 50; ++i) {
            // Each button must stay within 20 pixels of both edges of the 1000-pixel client. A
            // button on the same row as the one before must start at or after that one's right
            // edge.
            QVERIFY(rows[i].Left >= 20 && rows[i].Left + 90 <= 980);
            if (rows[i].Linha == rows[i - 1].Linha)
                QVERIFY2(rows[i].Left >= rows[i - 1].Left + 90, qPrintable(QString::number(i)));
        }
    }

    void layoutOfTheRealDialog()
    {
        Criados criados;
        const QStringList linhas{QStringLiteral("O fechamento da folha de dezembro de 2026 ainda não foi conferido pelo "
                                                "departamento pessoal."),
                                 QStringLiteral("Deseja continuar assim mesmo?")};
        std::unique_ptr<TfrProcessoAtencao> d(
            mostra(comBotoes({QStringLiteral("Continuar"), QStringLiteral("X"), QStringLiteral("Cancelar operação")},
                             {QStringLiteral("btContinuar"), QStringLiteral("btX"), QStringLiteral("btCancelar")},
                             linhas),
                   &criados));
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QVERIFY(d->Erro().isEmpty());
        QCOMPARE(d->windowTitle(), QStringLiteral("Fechamento"));
        QCOMPARE(d->FHeader->text(), QStringLiteral("ATENÇÃO"));
        QVERIFY(d->FHeader->isVisible() && d->FLinhas.value(1) && d->FLinhas[1]->isVisible());
        QVERIFY(d->FButtons.value(2) && d->FButtons[2]->isVisible());
        // The header spans the whole form, whose width comes from the longest line.
        QCOMPARE(d->FHeader->width(), d->width());
        QCOMPARE(d->FLinhas.size(), 2);
        // The form is the widest line plus 50.
        const int maisLarga = d->FLinhas[0]->fontMetrics().horizontalAdvance(linhas[0]);
        QCOMPARE(d->width(), maisLarga + 50);
        QCOMPARE(d->FButtons.size(), 3);
        QCOMPARE(d->FButtons[1]->width(), 50); // one character
        // The tag is the 1-based button number, which also becomes the modal result, as
        // pressingTheSecondButton and fiftyButtons show.
        QCOMPARE(d->FButtons[0]->property("tag").toInt(), 1);
        QCOMPARE(d->FButtons[2]->property("tag").toInt(), 3);
        QList<int> larguras;
        for (auto *b : std::as_const(d->FButtons))
            larguras << b->width();
        // Expected positions are recomputed from the widths the buttons actually got, so this
        // checks the dialog uses PosicoesBotoes as it is.
        const auto esperado = PosicoesBotoes(d->width(), larguras);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d->FButtons[i]->x(), esperado[i].Left);
            QCOMPARE(d->FButtons[i]->y(), d->FButtons[0]->y());
        }
        // geometry().bottom() is inclusive, hence the +1, and the form keeps a 20-pixel margin
        // below the button row.
        QCOMPARE(d->height(), d->FButtons[0]->geometry().bottom() + 1 + 20);
        // The callback saw each button once, in order, before the dialog took over their clicks.
        QCOMPARE(criados.componentes.size(), 3);
        // Buttons are reported to the callback with type tpaMensagem, in the order of their
        // captions.
        QVERIFY(criados.componentes[2] == qMakePair(tpaMensagem, QStringLiteral("btCancelar")));
        salva(d.get(), QStringLiteral("b-atencao-botoes.png"));
    }

    void withoutLinesTheFormIs50Wide()
    {
        std::unique_ptr<TfrProcessoAtencao> d(mostra(QJsonObject{{"Caption", "Aviso"}}));
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // With no lines, the width is just the 50 that would otherwise be added to the widest
        // line.
        QCOMPARE(d->width(), 50);
        QVERIFY(d->FLinhas.isEmpty());
        QVERIFY(d->FButtons.isEmpty());
        // Buttons still get a slot each: the form grows for them.
        std::unique_ptr<TfrProcessoAtencao> b(
            mostra(comBotoes({QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("b1"), QStringLiteral("b2")})));
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        // The buttons must not touch, must respect the 20-pixel left margin, and must end inside
        // the form.
        QVERIFY(b->FButtons[0]->geometry().right() < b->FButtons[1]->x());
        QVERIFY(b->FButtons[0]->x() >= 20);
        QVERIFY(b->FButtons[1]->geometry().right() < b->width());
    }

    // The second button pressed with the mouse ends the modal loop with 2 and still runs the
    // handler the callback gave it; opened by class name as a module library does.
    void pressingTheSecondButton()
    {
        // Counts callback calls. Only the Descartar button gets a handler, which records the
        // sender's name.
        int vistos = 0;
        QString clicado;
        TParametroJSON json(comBotoes({QStringLiteral("Gravar"), QStringLiteral("Descartar"), QStringLiteral("Voltar")},
                                      {QStringLiteral("btGravar"), QStringLiteral("btDescartar"), QStringLiteral("btVoltar")},
                                      {QStringLiteral("Há alterações não gravadas.")}));
        TParametroOnComponentCreate cb([&](TTipoProcessoAtencao, QWidget *c) {
            ++vistos;
            if (c->objectName() == u"btDescartar")
                static_cast<TButton_Unificado *>(c)->OnClick = [&](QObject *s) { clicado = s->objectName(); };
        });
        QPointer<TfrProcessoAtencao> aberto;
        // The timer fires once the modal loop started by CarregaFormModalParamsObj is running. It
        // then finds the active modal dialog and clicks the second button. A QVERIFY here only
        // leaves the lambda, and the checks after the call still catch a missing click.
        QTimer::singleShot(0, this, [&] {
            aberto = qobject_cast<TfrProcessoAtencao *>(QApplication::activeModalWidget());
            QVERIFY(aberto);
            QVERIFY(QTest::qWaitForWindowExposed(aberto));
            QTest::mouseClick(aberto->findChild<QPushButton *>(QStringLiteral("btDescartar")), Qt::LeftButton);
        });
        const int r = TPackagesUtil::CarregaFormModalParamsObj(QString::fromLatin1(TfrProcessoAtencao::Classe), nullptr,
                                                                {&json, &cb});
        // 2 is the number of the clicked button. The three callback calls show that only buttons
        // reached the callback, since the single line did not.
        QCOMPARE(r, 2);
        QCOMPARE(clicado, QStringLiteral("btDescartar"));
        QCOMPARE(vistos, 3);
        // The QPointer turns null once the dialog deletes itself. QTRY_VERIFY keeps processing
        // events so that deferred deletion can happen.
        QTRY_VERIFY(!aberto); // frees itself
    }

    void loginPanel()
    {
        Criados criados;
        std::unique_ptr<TfrProcessoAtencao> d(
            mostra(QJsonObject{{"Linhas", textos({QStringLiteral("Informe seu login da intranet para liberar o acesso.")})},
                               {"OptLogin", true}},
                   &criados));
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QVERIFY(d->FButtons.isEmpty());
        auto *login = d->findChild<TEdit_Unificado *>(QStringLiteral("edLogin"));
        auto *senha = d->findChild<TEdit_Unificado *>(QStringLiteral("edSenha"));
        QVERIFY(login && senha);
        QVERIFY(login->isVisible() && senha->isVisible());
        // The password edit hides its text, and the login edit holds up to 255 characters at a
        // fixed width of 100.
        QCOMPARE(senha->echoMode(), QLineEdit::Password);
        QCOMPARE(login->echoMode(), QLineEdit::Normal);
        QCOMPARE(login->maxLength(), 255);
        QCOMPARE(login->width(), 100);
        QCOMPARE(senha->y() - login->y(), 30);
        auto *painel = d->findChild<QWidget *>(QStringLiteral("pnLogin"));
        QCOMPARE(painel->width(), 250);
        // The panel is 250 wide and ends 15 pixels below the password edit, which sits 30 pixels
        // below the login edit.
        QCOMPARE(painel->height(), senha->geometry().bottom() + 1 + 15);
        // Centred in an outer panel as wide as the form.
        QCOMPARE(painel->parentWidget()->width(), d->width());
        QCOMPARE(painel->x(), (d->width() - 250) / 2);
        QCOMPARE(d->height(), painel->parentWidget()->geometry().bottom() + 1 + 20);
        // Only the two edits reach the callback, both with type tpaLoginIntranet, and no buttons
        // are created.
        QVERIFY((criados.componentes == QList<QPair<TTipoProcessoAtencao, QString>>{
                                            {tpaLoginIntranet, QStringLiteral("edLogin")},
                                            {tpaLoginIntranet, QStringLiteral("edSenha")}}));
        // Typing goes to the edit that has the focus.
        login->setFocus();
        QTest::keyClicks(login, QStringLiteral("ana.souza"));
        QCOMPARE(login->text(), QStringLiteral("ana.souza"));
        salva(d.get(), QStringLiteral("b-atencao-login.png"));
    }

    // A malformed call builds nothing, runs none of the caller's code and ends with 0.
    void badParametersStopTheDialog_data()
    {
        // Each row is a malformed parameter value and the exact error text it must produce.
        QTest::addColumn<QJsonValue>("params");
        QTest::addColumn<QString>("erro");
        QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << QString::fromUtf8(ErroNaoObjeto);
        QTest::newRow("button of the wrong type")
            << QJsonValue(QJsonObject{{"OptBotoes", true}, {"Botoes", QJsonArray{"Ok", 2}}, {"BotoesNomes", QJsonArray{"a", "b"}}})
            << QString::fromUtf8(ErroTipoBotao);
        QTest::newRow("too many buttons")
            << QJsonValue(comBotoes(numerados("b", 100), numerados("bt", 100)))
            << QStringLiteral("TfrProcessoAtencao.FormShow.internalPaintButtons: 100 botões informados, o máximo é %1!")
                   .arg(MaxBotoes);
    }

    // A rejected call must return 0 and never invoke the callback. It must leave exactly one error
    // record carrying the parser's message.
    void badParametersStopTheDialog()
    {
        QFETCH(QJsonValue, params);
        QFETCH(QString, erro);
        int chamadas = 0;
        TParametroJSON json(params);
        TParametroOnComponentCreate cb([&](TTipoProcessoAtencao, QWidget *) { ++chamadas; });
        const int r = TPackagesUtil::CarregaFormModalParamsObj(QString::fromLatin1(TfrProcessoAtencao::Classe), nullptr,
                                                                {&json, &cb});
        QCOMPARE(r, 0);
        QCOMPARE(chamadas, 0);
        const auto registros = TDialogService::registros();
        QCOMPARE(registros.size(), 1);
        QCOMPARE(registros[0].texto, erro);
        QCOMPARE(registros[0].tipo, mtError);
    }

    void shortParameterList()
    {
        std::unique_ptr<TfrProcessoAtencao> d(new TfrProcessoAtencao);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        TParametroJSON json(QJsonObject{});
        // A list holding only the JSON is rejected at once by SetListaObj, with the message
        // checked below.
        d->SetListaObj({&json});
        QCOMPARE(d->Erro(), QStringLiteral("TfrProcessoAtencao.setListaObj: lista de parâmetros com tamanho inválido!"));
        std::unique_ptr<TfrProcessoAtencao> semParametros(new TfrProcessoAtencao);
        semParametros->setAttribute(Qt::WA_DeleteOnClose, false);
        // Showing a dialog that never received parameters reports ErroSemParametros and builds no
        // buttons.
        semParametros->show();
        QCOMPARE(semParametros->Erro(), QString::fromUtf8(ErroSemParametros));
        QVERIFY(semParametros->FButtons.isEmpty());
    }

    // Fifty buttons fall into rows within the form; each still answers with its own number.
    void fiftyButtons()
    {
        std::unique_ptr<TfrProcessoAtencao> d(
            mostra(comBotoes(numerados(QStringLiteral("Opção "), 50), numerados(QStringLiteral("bt"), 50),
                             {QStringLiteral("Escolha uma das filiais.")})));
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QCOMPARE(d->FButtons.size(), 50);
        for (int i = 0; i < 50; ++i) {
            const QRect g = d->FButtons[i]->geometry();
            // Every button must lie inside the form and must not overlap any earlier one, whatever
            // rows the layout chose.
            QVERIFY2(g.left() >= 0 && g.right() < d->width() && g.bottom() < d->height(), qPrintable(QString::number(i)));
            for (int j = 0; j < i; ++j)
                QVERIFY(!g.intersects(d->FButtons[j]->geometry()));
        }
        // The 42nd button, at index 41, ends the dialog with result 42, its own number.
        QTest::mouseClick(d->FButtons[41], Qt::LeftButton);
        QCOMPARE(d->result(), 42);
    }

    // The tasks module's menu entry, answered by its library once loaded, opens the dialog by
    // class name; its first button reports the choice.
    void demoEntryOfTheTasksModule()
    {
        // The program folder is set from KELMO_DIST_DIR so that LibTasks can be loaded as a
        // package. Loading must return a non-null handle.
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
        const THandleZYR h = TClassesKelmoBase::LoadPackage(QStringLiteral("LibTasks"));
        QVERIFY(h);
        QAction entrada;
        // The action's object name is the menu key that the library's handler is looked up by.
        entrada.setObjectName(QStringLiteral("unAvisoAtencao_"));
        QString titulo;
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<TfrProcessoAtencao *>(QApplication::activeModalWidget());
            QVERIFY(d);
            titulo = d->windowTitle();
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btGerar")), Qt::LeftButton);
        });
        // getOnClick runs the handler, which opens the dialog modally. The timer reads the
        // dialog's title and clicks btGerar, and the library reports the choice through a single
        // dialog record.
        QVERIFY(TMenuClick::getOnClick(&entrada, nullptr));
        QCOMPARE(titulo, QStringLiteral("Tarefas"));
        const auto r = TDialogService::registros();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].texto, QStringLiteral("Opção escolhida: Gerar agora"));
        TClassesKelmoBase::UnloadPackage(h);
        // Once the package is unloaded, the same menu key finds no handler.
        QVERIFY(!TMenuClick::getOnClick(&entrada, nullptr));
    }
};

// Needs a full QApplication, because the dialog's widgets are shown, laid out and clicked.
QTEST_MAIN(TstProcessoAtencao)
#include "tst_processoatencao.moc"
