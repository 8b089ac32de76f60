/*
 * Tests the news and courses feature from the file bytes up to the screens. It covers field
 * splitting, parsing of the news and course files, HTML filtering, page building and video-id
 * extraction, then the list windows and the controller that decides when they open. init() gives
 * every test the same starting state: no news or course file in the temporary program folder, no
 * stored "News" settings group, and a clock pinned to 16/12/2026 09:00. Data-driven tests pair a
 * _data slot that builds rows with a body that QFETCHes them. Screen tests open windows in one
 * shared QMdiArea and inspect their lists and rendered text; the last test swaps in the real main
 * window's own area and restores the shared one afterwards.
 */
#include "controlenoticias.h"
#include "kelmoclock.h"
#include "noticias.h"
#include "notificadoresconteudo.h"
#include "programfolder.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "tfrcursostreinamentos.h"
#include "tfrnoticias.h"
#include "utilforms.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Collects the URLs handed to it, so a test can check which link a click opened without launching
// a browser. QDesktopServices::setUrlHandler calls it through the slot name "abre", so that slot
// must stay a slot with this signature.
class TReceptorUrl : public QObject
{
    Q_OBJECT
public:
    // Kept in the order the handler calls arrive.
    QList<QUrl> urls;
public slots:
    void abre(const QUrl &url) { urls << url; }
};

namespace {
// Field separator, the same "ì" that splits the rows of explode_data.
const QString S = QStringLiteral("\u00EC");

// Re-encodes text as windows-1252, so tests can feed legacy bytes: "ã" becomes one byte here
// instead of UTF-8's two.
QByteArray cp1252(const QString &texto)
{
    QStringEncoder e("windows-1252");
    return e.encode(texto);
}

// Builds a six-field news line: "1", title, complement, text, an empty field and the date;
// linhaNoticia("A", "", "a", "x") gives "1ìAììaììx".
QString linhaNoticia(const QString &titulo, const QString &complemento, const QString &texto, const QString &data)
{
    return QStringList{QStringLiteral("1"), titulo, complemento, texto, QString(), data}.join(S);
}

// Builds a 17-field course line: eight empty fields, then name, the date twice, start and end
// times, place, state, city and an optional extra field; the courses screen shows the extra field
// as HTML.
QString linhaCurso(const QString &nome, const QString &data, const QString &extra = QString())
{
    // The eight leading empty fields put the name at index 8.
    QStringList f(8, QString());
    f << nome << data << data << QStringLiteral("08:00") << QStringLiteral("12:00") << QStringLiteral("Sede")
      << QStringLiteral("SP") << QStringLiteral("São Paulo") << extra;
    return f.join(S);
}

QByteArray montaNoticias(const QDate &d, const QStringList &itens)
{
    return (QStringList{d.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("Notícias ZYR")} + itens)
        .join(QStringLiteral("\r\n"))
        .toUtf8();
}

// Truncates, so no bytes from an earlier, longer file survive.
void grava(const QString &nome, const QByteArray &conteudo)
{
    QFile f(TProgramFolder::file(nome));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// Returns "column 0 | column 1" for each top-level row; the expectations below show the item date
// in column 0 and the title in column 1.
QStringList titulos(const TfrListaConteudo *w)
{
    QStringList r;
    for (int i = 0; i < w->Lista()->topLevelItemCount(); ++i)
        r << w->Lista()->topLevelItem(i)->text(0) + QStringLiteral(" | ") + w->Lista()->topLevelItem(i)->text(1);
    return r;
}
} // namespace

class TstNoticias : public QObject
{
    Q_OBJECT

private:
    // Used as the program folder for every test; the directory and everything in it are removed
    // when the test object is destroyed.
    QTemporaryDir m_programa;
    QMdiArea *m_area = nullptr;

    // Deleting each subwindow also deletes the screen inside it. That leaves no screen open, which
    // the controller's open-screen check and the side-by-side placement both depend on.
    void limpaTelas()
    {
        qDeleteAll(m_area->subWindowList());
    }

private slots:
    void initTestCase()
    {
        // Points QStandardPaths at test locations, so the run does not use the user's real
        // directories.
        QStandardPaths::setTestModeEnabled(true);
        TProgramFolder::setPath(m_programa.path());
        // EsperaLeitura() returns a shared reference, so this single assignment holds for every
        // test.
        TfrListaConteudo::EsperaLeitura() = 0;
        m_area = new QMdiArea;
        m_area->resize(1200, 800);
        m_area->show();
        // Screens opened by the controller are placed in the registered area; centralizada
        // measures against this area's viewport.
        TUtilForms_ZYR::setMdiArea(m_area);
        // The courses page greets the customer by this name, as janelaCursos checks.
        WP_PERSONALIZACAO = QStringLiteral("Escritório Modelo");
    }
    void cleanupTestCase()
    {
        // Unregistered before the delete, so the utility class is never left holding the deleted
        // area.
        TUtilForms_ZYR::setMdiArea(nullptr);
        delete m_area;
    }
    void init()
    {
        limpaTelas();
        // Tests that need a file write it themselves; botaoSemArquivoPedeAoServidor relies on
        // there being none.
        QFile::remove(TProgramFolder::file(QStringLiteral("atunews.zyr")));
        QFile::remove(TProgramFolder::file(QStringLiteral("atucursos.zyr")));
        // Clears the stored settings group, so the recorded day (DataNews) starts empty and the
        // timer is not blocked by an earlier test.
        QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).remove(QStringLiteral("News"));
        // Fixes "today" at 16/12/2026, so a file dated 17/12 is the eve and one dated 16/12 is the
        // day itself.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        // Default installation code; timerEBotoes overrides it per row.
        WP_PERSONALIZACAO_CODIGO = 1207;
    }

    // Splitting rules: "ì" separates fields, and a field that starts with a double quote protects
    // separators until its closing quote. Inside such a field a doubled quote becomes one quote,
    // while quotes in the middle of an unquoted field stay literal. An unclosed quote runs to the
    // end of the line, and an empty line yields one empty field.
    void explode_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("plain") << "aìbìc" << QStringList{"a", "b", "c"};
        QTest::newRow("empty fields") << "ììx" << QStringList{"", "", "x"};
        QTest::newRow("trailing separator") << "aì" << QStringList{"a", ""};
        QTest::newRow("quoted separator") << "\"aìb\"ìc" << QStringList{"aìb", "c"};
        QTest::newRow("doubled quote") << "\"diz \"\"oi\"\"\"ìc" << QStringList{"diz \"oi\"", "c"};
        QTest::newRow("quote inside unquoted") << "o \"x\" yìz" << QStringList{"o \"x\" y", "z"};
        QTest::newRow("unterminated quote runs to the end") << "\"abìc" << QStringList{"abìc"};
        QTest::newRow("empty line") << "" << QStringList{""};
    }
    void explode()
    {
        QFETCH(QString, linha);
        QFETCH(QStringList, campos);
        QCOMPARE(fExplode(linha), campos);
    }

    void arquivoNoticias_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("podeExibir");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<bool>("curta");
        const QDate d(2026, 12, 17);
        const QString item = linhaNoticia(QStringLiteral("Prazo do eSocial"), QString(), QStringLiteral("t"),
                                          QStringLiteral("15/12/2026"));
        const QString acentos = linhaNoticia(QStringLiteral("Reunião"), QStringLiteral("ação é já"),
                                             QStringLiteral("t"), QStringLiteral("16/12/2026"));
        // A title with a complement is shown as "title - complement".
        QTest::newRow("UTF-8 with accents") << montaNoticias(d, {acentos, item}) << d << true
                                           << QStringList{"Reunião - ação é já", "Prazo do eSocial"} << false;
        // Same text re-encoded as windows-1252; the parser must still recover the accents.
        QTest::newRow("Windows-1252 with accents")
            << cp1252(QString::fromUtf8(montaNoticias(d, {acentos, item}))) << d << true
            << QStringList{"Reunião - ação é já", "Prazo do eSocial"} << false;
        // A UTF-8 byte-order mark is stripped, and bare LF line ends are accepted as well as CRLF.
        QTest::newRow("byte-order mark and LF") << QByteArray("\xEF\xBB\xBF") + montaNoticias(d, {item, item}).replace("\r", "")
                                                << d << true << QStringList{"Prazo do eSocial", "Prazo do eSocial"}
                                                << false;
        QTest::newRow("quoted title with the separator")
            << montaNoticias(d, {linhaNoticia(QStringLiteral("\"A ì B\""), QString(), QStringLiteral("t"),
                                                QStringLiteral("1")),
                                   item})
            << d << true << QStringList{"A ì B", "Prazo do eSocial"} << false;
        // The first item line has only five fields, one fewer than needed, so it is dropped and
        // the file is flagged; the other lines are kept.
        QTest::newRow("short line: flagged, the rest kept")
            << montaNoticias(d, {QStringLiteral("1ìsóìcinco camposìxìy"), item, item}) << d << true
            << QStringList{"Prazo do eSocial", "Prazo do eSocial"} << true;
        // Empty or whitespace-only lines are skipped without setting the short-line flag.
        QTest::newRow("blank lines are not short") << montaNoticias(d, {QString(), item, QStringLiteral("  "), item})
                                                   << d << true << QStringList{"Prazo do eSocial", "Prazo do eSocial"}
                                                   << false;
        // Date, header and one item make three lines, and such a file may not be shown although
        // its item is parsed.
        QTest::newRow("three lines only") << montaNoticias(d, {item}) << d << false
                                          << QStringList{"Prazo do eSocial"} << false;
        // The empty first line gives an invalid date, which also blocks showing the file.
        QTest::newRow("no date on line 1") << montaNoticias(QDate(), {item, item}) << QDate() << false
                                           << QStringList{"Prazo do eSocial", "Prazo do eSocial"} << false;
        // Cut inside the last line's separator "ì": the accents before the cut stay readable.
        QByteArray cortado = montaNoticias(d, {acentos, item});
        // Removes the ten date characters plus one byte of the two-byte UTF-8 "ì" before them, so
        // the last item keeps only five fields; it is dropped and the file is flagged.
        cortado.chop(int(strlen("15/12/2026")) + 1);
        QTest::newRow("truncated inside a character")
            << cortado << d << true << QStringList{"Reunião - ação é já"} << true;
        // With no bytes there is no date, no item and no flag.
        QTest::newRow("empty file") << QByteArray() << QDate() << false << QStringList{} << false;
        // The embedded newline makes two lines, neither of which is a date or an item.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x80\n\x01\x02", 7) << QDate() << false
                                        << QStringList{} << false;
    }
    void arquivoNoticias()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QDate, data);
        QFETCH(bool, podeExibir);
        QFETCH(QStringList, itens);
        QFETCH(bool, curta);
        // Takes raw bytes, so detecting the encoding is the parser's job, not the caller's.
        const TArquivoNoticias a = parseNoticias(conteudo);
        QCOMPARE(a.data, data);
        QCOMPARE(a.podeExibir(), podeExibir);
        QStringList t;
        for (const TNoticia &n : a.itens)
            t << tituloNoticia(n);
        QCOMPARE(t, itens);
        QCOMPARE(a.temLinhaCurta, curta);
    }

    // All 10 000 items are kept in order, and a date field of "d" does not reject an item, so item
    // dates are not checked at parse time.
    void dezMilLinhas()
    {
        QStringList linhas;
        for (int i = 0; i < 10000; ++i)
            linhas << linhaNoticia(QStringLiteral("Item %1").arg(i), QString(), QStringLiteral("t"), QStringLiteral("d"));
        const TArquivoNoticias a = parseNoticias(montaNoticias(QDate(2026, 12, 17), linhas));
        QCOMPARE(a.itens.size(), 10000);
        QCOMPARE(a.itens.last().titulo, QStringLiteral("Item 9999"));
    }

    // The course file has no date or header line, and its first line is already a course. The
    // three-field middle line is skipped without failing the parse.
    void arquivoCursos()
    {
        const QByteArray conteudo = (QStringList{linhaCurso(QStringLiteral("Encerramento do exercício"),
                                                            QStringLiteral("20/01/2027")),
                                                 QStringLiteral("1ì2ì3"),
                                                 linhaCurso(QStringLiteral("\"eSocial, \"\"na prática\"\"\""),
                                                            QStringLiteral("03/02/2027"))})
                                         .join(QLatin1Char('\n'))
                                         .toUtf8();
        const QList<TCurso> cursos = parseCursos(conteudo);
        QCOMPARE(cursos.size(), 2);
        QCOMPARE(cursos[0].nome, QStringLiteral("Encerramento do exercício"));
        QCOMPARE(cursos[0].cidade, QStringLiteral("São Paulo"));
        // The quoted name keeps its comma, and its doubled quotes become single ones.
        QCOMPARE(cursos[1].nome, QStringLiteral("eSocial, \"na prática\""));
        QCOMPARE(cursos[1].dataLista, QStringLiteral("03/02/2027"));
    }

    // Each fragment is passed through htmlSeguro, with the exact output expected. Known tags are
    // kept with their attribute names lower-cased and values quoted. Script, iframe and object
    // elements are removed with their content, and unknown tags lose only the tag. Links keep only
    // web addresses, and a remote picture is replaced by its alt text. Stray <, & and > become
    // entities.
    void marcacaoNaoInjeta_data()
    {
        QTest::addColumn<QString>("fragmento");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("plain tags kept") << "<b>Nova</b> versão<br>já" << "<b>Nova</b> versão<br>já";
        QTest::newRow("script dropped with its text") << "a<script>alert(1)</script>b" << "ab";
        QTest::newRow("unclosed script drops the rest") << "a<SCRIPT>alert(1)" << "a";
        // Attributes starting with "on" are removed, and the tag itself stays.
        QTest::newRow("event attributes dropped") << "<b onclick=\"x()\">a</b>" << "<b>a</b>";
        // The stray closing tag is removed, and a picture whose source is not carried in the text
        // and has no alt leaves nothing.
        QTest::newRow("style cannot close early") << "</style><img src=x>" << "";
        // target is removed, and the existing "&amp;" inside the address is kept, not escaped
        // twice.
        QTest::newRow("web link kept") << "<a href=\"https://zyr.example/a?b=1&amp;c=2\" target=_blank>veja</a>"
                                       << "<a href=\"https://zyr.example/a?b=1&amp;c=2\">veja</a>";
        QTest::newRow("script link loses its address") << "<a href=\"javascript:alert(1)\">x</a>" << "<a>x</a>";
        QTest::newRow("file link loses its address") << "<a href='file:///etc/passwd'>x</a>" << "<a>x</a>";
        // The scheme is checked after character references are decoded, so a "javascript" address
        // spelt with an entity is still removed.
        QTest::newRow("entity-hidden script address") << "<a href=\"jav&#x61;script:alert(1)\">x</a>" << "<a>x</a>";
        QTest::newRow("font kept, style dropped")
            << "<FONT face=\"Arial\" size=3 color=\"#1f4e79\" style=\"x:url(http://a)\">t</FONT>"
            << "<font face=\"Arial\" size=\"3\" color=\"#1f4e79\">t</font>";
        // A color value that is not a color is dropped, and the tag stays.
        QTest::newRow("colour that is not one dropped") << "<font color=\"expression(x)\">t</font>" << "<font>t</font>";
        QTest::newRow("lists") << "<ul><li>um</li><li>dois</ul><ol type=1 start=3><li>três</ol>"
                               << "<ul><li>um</li><li>dois</ul><ol type=\"1\" start=\"3\"><li>três</ol>";
        QTest::newRow("table") << "<table border=1 width=\"100%\"><tr><td colspan=2 bgcolor=red>a</td></tr></table>"
                               << "<table border=\"1\" width=\"100%\"><tr><td colspan=\"2\" bgcolor=\"red\">a</td></tr></table>";
        QTest::newRow("remote picture: its description") << "<img src=\"https://rastreio.example/p.gif\" alt=\"Logo\">"
                                                         << "Logo";
        // A data: picture is kept as a picture, with its width quoted.
        QTest::newRow("picture inside the text kept") << "<img src=\"data:image/png;base64,iVBORw0KGgo=\" width=10>"
                                                      << "<img src=\"data:image/png;base64,iVBORw0KGgo=\" width=\"10\">";
        QTest::newRow("unknown tags dropped, text kept") << "<marquee><blink>oi</blink></marquee>" << "oi";
        QTest::newRow("frames and objects dropped") << "<iframe src=\"https://a\">x</iframe><object>y</object>z" << "z";
        QTest::newRow("comments dropped") << "a<!-- <b>x</b> -->b" << "ab";
        // An entity that is already valid, such as "&amp;", passes unchanged; lone signs are
        // escaped.
        QTest::newRow("stray signs are text") << "1 < 2 & 3 > 2 &amp; fim" << "1 &lt; 2 &amp; 3 &gt; 2 &amp; fim";
        // An unclosed tag at the end of the fragment is escaped and shown as text.
        QTest::newRow("tag left open is text") << "a <b" << "a &lt;b";
    }
    void marcacaoNaoInjeta()
    {
        QFETCH(QString, fragmento);
        QFETCH(QString, esperado);
        QCOMPARE(htmlSeguro(fragmento), esperado);
    }

    void paginaEstilizada()
    {
        // Each channel is written as two lower-case hex digits, so 0x0C keeps its leading zero:
        // (0xAB, 0x0C, 0xFF) gives "#ab0cff".
        QCOMPARE(ColorToHtmlHex(QColor(0xAB, 0x0C, 0xFF)), QStringLiteral("#ab0cff"));
        // The second argument sets the body background and the third sets the text color; "]_" in
        // the text becomes <br>.
        const QString p = paginaNoticia(QStringLiteral("linha]_outra"), QColor(Qt::white), QColor(Qt::black));
        QVERIFY(p.startsWith(QStringLiteral("<HTML><style>  body {    background-color: #ffffff;    color: #000000;")));
        QVERIFY(p.contains(QStringLiteral("<font face=\"verdana\" size=\"2\">linha<br>outra</font></HTML>")));
    }

    // The host list passed to ExtractYouTubeID below is the same for every row and ends with an
    // empty entry. Hosts match case-insensitively, with or without a scheme, and www or m prefixes
    // are accepted. The id is taken from v=, /embed/, /live/ or the short-link path, and every
    // accepted id here is 11 characters long.
    void youtubeId_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("watch") << "https://www.youtube.com/watch?v=Qk3rT7xYz0A" << "Qk3rT7xYz0A";
        QTest::newRow("watch, other parameter first") << "https://youtube.com/watch?t=5&v=Qk3rT7xYz0A" << "Qk3rT7xYz0A";
        QTest::newRow("embed, no scheme") << "www.youtube.com/embed/Qk3rT7xYz0A" << "Qk3rT7xYz0A";
        QTest::newRow("live, mobile, upper case") << "HTTPS://M.YOUTUBE.COM/live/Rf2027ibsCB" << "Rf2027ibsCB";
        QTest::newRow("short link") << "https://youtu.be/Lm8pQ2wE5rT" << "Lm8pQ2wE5rT";
        QTest::newRow("no id") << "https://www.youtube.com/channel/zyr" << "";
        QTest::newRow("id too short") << "https://youtu.be/abc" << "";
        // "youtubexcom" is rejected, so the dot in the host is matched literally and not as any
        // character.
        QTest::newRow("dot is a dot") << "https://youtubexcom/watch?v=Qk3rT7xYz0A" << "";
        QTest::newRow("another site") << "https://videos.zyr.example/informativos/501.mp4" << "";
    }
    void youtubeId()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        QCOMPARE(ExtractYouTubeID(url, {QStringLiteral("youtube.com"), QStringLiteral("youtu.be"), QString()}), id);
    }

    // The file holds three valid items and a two-field line between them. The screen lists the
    // three in file order, shows the first one's page from a temporary HTML file, switches page on
    // a click, and removes that file when Esc closes the screen.
    void janelaNoticias()
    {
        const QString marcacao = QStringLiteral("<script>alert(1)</script>");
        grava(QStringLiteral("atunews.zyr"),
              montaNoticias(QDate(2026, 12, 17),
                              {linhaNoticia(QStringLiteral("Sem complemento"), QString(),
                                            QStringLiteral("<b>Primeira</b>]_linha dois ") + marcacao,
                                            QStringLiteral("16/12/2026")),
                               linhaNoticia(QStringLiteral("Com"), QStringLiteral("complemento"), QStringLiteral("b"),
                                            QStringLiteral("15/12/2026")),
                               QStringLiteral("curtaìdemais"),
                               linhaNoticia(QStringLiteral("Terceira"), QString(), QStringLiteral("c"),
                                            QStringLiteral("14/12/2026"))}));
        auto *w = new TfrNoticias;
        QMdiSubWindow *sub = m_area->addSubWindow(w);
        sub->show();
        QCOMPARE(titulos(w), (QStringList{"16/12/2026 | Sem complemento", "15/12/2026 | Com - complemento",
                                          "14/12/2026 | Terceira"}));
        // The short line deleted the file; the window still shows the rest.
        QVERIFY(w->apagouArquivo());
        QVERIFY(!QFile::exists(TProgramFolder::file(QStringLiteral("atunews.zyr"))));
        // Even rows light grey.
        QCOMPARE(w->Lista()->topLevelItem(0)->background(0).color(), QColor(0xEE, 0xEE, 0xEE));
        QCOMPARE(w->Lista()->topLevelItem(1)->background(0).style(), Qt::NoBrush);

        // The first row's page was written to the temporary file and shown from there.
        QTRY_VERIFY(w->WB()->toPlainText().contains(QStringLiteral("Primeira")));
        // FArq is the temporary page file; its path is needed after close to check that the file
        // was deleted.
        QVERIFY(w->FArq.endsWith(QStringLiteral(".html")));
        QFile pagina(w->FArq);
        QVERIFY(pagina.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(pagina.readAll());
        // "]_" in the item text became <br> in the written page.
        QVERIFY(html.contains(QStringLiteral("<b>Primeira</b><br>linha dois")));
        QVERIFY(!html.contains(marcacao));
        QVERIFY(!w->WB()->toPlainText().contains(QStringLiteral("alert"))); // dropped, not shown as text

        // A click on another row shows its page.
        const QRect r = w->Lista()->visualItemRect(w->Lista()->topLevelItem(2));
        QTest::mouseClick(w->Lista()->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_COMPARE(w->WB()->toPlainText().trimmed(), QStringLiteral("c"));

        // Esc closes the screen, frees it and deletes its page.
        const QString arquivo = w->FArq;
        // QPointer becomes null once the object is deleted, so the test can wait for a deferred
        // delete without keeping a dangling pointer.
        QPointer<TfrNoticias> viva(w);
        QPointer<QMdiSubWindow> quadro(sub);
        w->Lista()->setFocus();
        m_area->setActiveSubWindow(sub);
        // Sends Esc to whatever widget has focus and falls back to the list when no widget has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w->Lista(), Qt::Key_Escape);
        QTRY_VERIFY(!viva);
        QTRY_VERIFY(!quadro);
        QVERIFY(!QFile::exists(arquivo));
    }

    // The course file is windows-1252 and has no header line. Its extra field carries markup and a
    // picture whose source is not data:. The page must show the greeting, date, time and city
    // built from the fields, and the extra text without any markup.
    void janelaCursos()
    {
        grava(QStringLiteral("atucursos.zyr"),
              cp1252(QStringList{linhaCurso(QStringLiteral("Apuração do ICMS"), QStringLiteral("17/02/2027"),
                                            QStringLiteral("<i>Vagas</i> limitadas <img src=x>"))}
                         .join(QLatin1Char('\n'))));
        auto *w = new TfrCursosTreinamentos;
        m_area->addSubWindow(w)->show();
        QCOMPARE(titulos(w), QStringList{"17/02/2027 | Apuração do ICMS"});
        QTRY_VERIFY(w->WB()->toPlainText().contains(QStringLiteral("Prezado cliente Escritório Modelo, a ZYR")));
        const QString texto = w->WB()->toPlainText();
        // The date line uses the first date and the start and end times, and city and state are
        // joined with " - ".
        QVERIFY(texto.contains(QStringLiteral("Data: 17/02/2027 das 08:00 às 12:00")));
        QVERIFY(texto.contains(QStringLiteral("Cidade: São Paulo - SP")));
        QVERIFY(!texto.contains(QLatin1Char('<'))); // the picture from elsewhere is not fetched, nor shown as markup
        QVERIFY(texto.contains(QStringLiteral("Vagas limitadas")));
        QVERIFY(texto.contains(QStringLiteral(" - setor ZYR Treinamentos")));
    }

    // The maker's HTML is rendered: links to web pages, fonts, lists, tables, pictures carried in
    // the text; nothing is fetched from elsewhere and no markup is shown as text.
    void htmlDoFabricante()
    {
        // A 2x2 red picture inside the text.
        QImage quadrado(2, 2, QImage::Format_RGB32);
        // The PNG is written to memory so it can be placed in the text as a base64 data: address.
        quadrado.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        quadrado.save(&buffer, "PNG");
        // "]_" splits the text into two lines. The text also holds a javascript link, which must
        // end up with no address, and a remote picture, which must show only as its alt text.
        const QString texto =
            QStringLiteral("<font face=\"Arial\" size=\"3\">Nova versão</font> "
                           "<a href=\"https://www.zyr.example/versao\">notas</a> "
                           "<a href=\"javascript:alert(1)\">isca</a>]_"
                           "<ul><li>eSocial</li><li>Reinf</li></ul>"
                           "<table border=1><tr><td>Prazo</td><td>20/01</td></tr></table>"
                           "<img src=\"https://rastreio.example/p.gif\" alt=\"logo\">"
                           "<img src=\"data:image/png;base64,") +
            QString::fromLatin1(png.toBase64()) + QStringLiteral("\" width=\"20\" height=\"20\">");
        grava(QStringLiteral("atunews.zyr"),
              montaNoticias(QDate(2026, 12, 17), {linhaNoticia(QStringLiteral("Versão"), QString(), texto,
                                                               QStringLiteral("16/12/2026"))}));
        auto *w = new TfrNoticias;
        m_area->addSubWindow(w)->show();
        QTRY_VERIFY(w->WB()->toPlainText().contains(QStringLiteral("Nova versão")));
        const QString visto = w->WB()->toPlainText();
        // On failure, the message shows the whole rendered text.
        QVERIFY2(!visto.contains(QLatin1Char('<')) && !visto.contains(QLatin1Char('>')), qPrintable(visto));

        QTextDocument *doc = w->WB()->document();
        QStringList ancoras, fontes, figuras;
        int listas = 0, tabelas = 0;
        // textList() is set on every list-item block, so listas counts the two items and not the
        // number of lists.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.textList())
                ++listas;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isAnchor())
                    ancoras << f.anchorHref();
                if (f.isImageFormat())
                    figuras << f.toImageFormat().name();
                if (!f.fontFamilies().toStringList().isEmpty())
                    fontes << f.fontFamilies().toStringList();
            }
        }
        // Tables are child frames of the root frame, so counting QTextTable children gives the
        // number of tables.
        for (QTextFrame *q : doc->rootFrame()->childFrames())
            tabelas += qobject_cast<QTextTable *>(q) ? 1 : 0;
        // Filtering on "://" keeps only anchors with a full address, and the result must be
        // exactly the web link.
        QCOMPARE(ancoras.filter(QStringLiteral("://")), QStringList{QStringLiteral("https://www.zyr.example/versao")});
        QVERIFY(!ancoras.join(u' ').contains(QStringLiteral("javascript")));
        QVERIFY(fontes.contains(QStringLiteral("Arial")));
        QCOMPARE(listas, 2);
        QCOMPARE(tabelas, 1);
        // The remote picture's alt text is shown as plain text.
        QVERIFY(visto.contains(QStringLiteral("logo")));
        // Only the data: picture remains a picture.
        QCOMPARE(figuras.size(), 1);
        QVERIFY(figuras[0].startsWith(QStringLiteral("data:image/png")));
        // Reading the resource back as a red pixel proves the data: address was decoded from the
        // text itself.
        const QImage carregada = doc->resource(QTextDocument::ImageResource, QUrl(figuras[0])).value<QImage>();
        QCOMPARE(carregada.pixelColor(0, 0), QColor(Qt::red));

        // A click on the web link opens it in the desktop's browser.
        TReceptorUrl receptor;
        // https links opened through QDesktopServices now go to receptor.abre instead of the
        // desktop browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &receptor, "abre");
        // The scope guard unregisters the handler on every exit, including an early return from a
        // failed check.
        auto volta = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        w->WB()->setFocus();
        QTextCursor achado = doc->find(QStringLiteral("notas"));
        QVERIFY(!achado.isNull());
        QTextCursor dentro(doc);
        // Two characters into "notas", so the click lands inside the anchor rather than on its
        // edge.
        dentro.setPosition(achado.selectionStart() + 2);
        QTest::mouseClick(w->WB()->viewport(), Qt::LeftButton, {}, w->WB()->cursorRect(dentro).center());
        QTRY_COMPARE(receptor.urls, QList<QUrl>{QUrl(QStringLiteral("https://www.zyr.example/versao"))});
    }

    // The screen opens in the middle of the desktop.
    void centralizada()
    {
        // The file is dated today, and the news button opens the screen anyway.
        const QString item = linhaNoticia(QStringLiteral("A"), QString(), QStringLiteral("a"), QStringLiteral("x"));
        grava(QStringLiteral("atunews.zyr"), montaNoticias(QDate(2026, 12, 16), {item, item}));
        QWidget janela;
        // No timer is passed, so the controller has none to stop.
        TControleNoticias c(&janela, nullptr);
        const TControleNoticias::Abertas a = c.TimerNoticiasTimer(TOrigemNoticias::BotaoNoticias);
        QVERIFY(a.noticias);
        const QWidget *quadro = a.noticias->parentWidget();
        const QPoint centro = m_area->viewport()->rect().center();
        // Allows 2 pixels of Manhattan distance for rounding when the window is centred.
        QVERIFY2((quadro->geometry().center() - centro).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(quadro->geometry().center().x()).arg(quadro->geometry().center().y())));
    }

    void timerEBotoes_data()
    {
        QTest::addColumn<int>("origem");
        QTest::addColumn<QDate>("dataArquivo");
        QTest::addColumn<bool>("comCursos");
        QTest::addColumn<bool>("telaAberta");
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("abreNoticias");
        QTest::addColumn<bool>("abreCursos");
        QTest::addColumn<bool>("gravaHoje");
        const QDate amanha(2026, 12, 17), hoje(2026, 12, 16);
        const int timer = int(TOrigemNoticias::Timer), noticias = int(TOrigemNoticias::BotaoNoticias),
                  cursos = int(TOrigemNoticias::BotaoCursos);
        QTest::newRow("timer, eve of the date") << timer << amanha << true << false << 1207 << true << true << true;
        QTest::newRow("timer, the date itself") << timer << hoje << true << false << 1207 << false << false << false;
        QTest::newRow("timer, a screen open") << timer << amanha << true << true << 1207 << false << false << false;
        QTest::newRow("timer, the maker's installation") << timer << amanha << true << false << 50 << false << false
                                                         << false;
        QTest::newRow("news button, the date itself") << noticias << hoje << true << true << 50 << true << false << true;
        QTest::newRow("courses button") << cursos << hoje << true << false << 1207 << false << true << true;
        // With an empty course file nothing opens, but the button click still records today.
        QTest::newRow("courses button, no courses") << cursos << hoje << false << false << 1207 << false << false << true;
    }
    void timerEBotoes()
    {
        QFETCH(int, origem);
        QFETCH(QDate, dataArquivo);
        QFETCH(bool, comCursos);
        QFETCH(bool, telaAberta);
        QFETCH(int, instalacao);
        QFETCH(bool, abreNoticias);
        QFETCH(bool, abreCursos);
        QFETCH(bool, gravaHoje);
        const QString item = linhaNoticia(QStringLiteral("A"), QString(), QStringLiteral("a"), QStringLiteral("x"));
        grava(QStringLiteral("atunews.zyr"), montaNoticias(dataArquivo, {item, item}));
        grava(QStringLiteral("atucursos.zyr"), comCursos ? linhaCurso(QStringLiteral("C"), QStringLiteral("x")).toUtf8()
                                                         : QByteArray());
        WP_PERSONALIZACAO_CODIGO = instalacao;
        QWidget janela;
        QTimer timer;
        // Started so the test can see whether the controller stops it; 240 seconds never elapse
        // during the test.
        timer.start(240000);
        TControleNoticias c(&janela, &timer);
        // Replaces the controller's open-screen check with the row's value.
        c.temTelaAberta = [telaAberta] { return telaAberta; };
        const TControleNoticias::Abertas a = c.TimerNoticiasTimer(TOrigemNoticias(origem));
        QCOMPARE(bool(a.noticias), abreNoticias);
        QCOMPARE(bool(a.cursos), abreCursos);
        QCOMPARE(TControleNoticias::DataNews() == QDate(2026, 12, 16), gravaHoje);
        // The timer is stopped exactly when today was recorded and left running otherwise.
        QCOMPARE(timer.isActive(), !gravaHoje);
        if (a.noticias && a.cursos) {
            // Side by side, 5 pixels apart.
            const QWidget *n = a.noticias->parentWidget(), *k = a.cursos->parentWidget();
            // The courses screen sits to the right of the news screen with a 5-pixel gap, with the
            // same top edge.
            QCOMPARE(k->x(), n->x() + n->width() + 5);
            QCOMPARE(k->y(), n->y());
        }
        // A second timer call on the same day must open nothing. Screens are closed first, so an
        // open screen cannot be what blocks it.
        if (gravaHoje && origem == int(TOrigemNoticias::Timer)) {
            // Once a day.
            limpaTelas();
            const TControleNoticias::Abertas de_novo = c.TimerNoticiasTimer(TOrigemNoticias::Timer);
            QVERIFY(!de_novo.noticias && !de_novo.cursos);
        }
    }

    // With no news file, the button calls rodaAgoraNoticias once; this test's hook writes the
    // file, and the screen then opens from it.
    void botaoSemArquivoPedeAoServidor()
    {
        QWidget janela;
        auto *botao = new QToolButton(&janela);
        botao->setObjectName(QStringLiteral("barra_noticiaszyr"));
        janela.show();
        TControleNoticias c(&janela, nullptr);
        int pedidos = 0;
        // Stands in for the server request and counts how often it is made.
        c.rodaAgoraNoticias = [&] {
            ++pedidos;
            const QString item = linhaNoticia(QStringLiteral("Do servidor"), QString(), QStringLiteral("a"),
                                              QStringLiteral("x"));
            grava(QStringLiteral("atunews.zyr"), montaNoticias(QDate(2026, 12, 16), {item, item}));
        };
        QObject::connect(botao, &QToolButton::clicked, &c, &TControleNoticias::barra_noticiaszyr_1Click);
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(pedidos, 1);
        // ultimas() returns the screens opened by the latest call.
        QVERIFY(c.ultimas().noticias);
        // "x" is the item's date field, shown in column 0.
        QCOMPARE(titulos(c.ultimas().noticias).value(0), QStringLiteral("x | Do servidor"));
        // The file is there now: the next click does not ask again.
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(pedidos, 1);
    }

    // The toolbar buttons of the real main window, clicked.
    void botoesDaJanelaPrincipal()
    {
        // The real main window needs a database, so a demo database is opened first.
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        const QString item = linhaNoticia(QStringLiteral("Prazo do eSocial"), QString(), QStringLiteral("a"),
                                          QStringLiteral("15/12/2026"));
        // The file date is not the eve of today, yet the buttons still open their screens.
        grava(QStringLiteral("atunews.zyr"), montaNoticias(QDate(2026, 12, 20), {item, item}));
        grava(QStringLiteral("atucursos.zyr"), linhaCurso(QStringLiteral("Apuração do ICMS"), QStringLiteral("x")).toUtf8());
        {
            TfrKelmo janela;
            janela.FJaEntrouFormShow = true; // the window's first-show checks are not under test here
            janela.show();
            QVERIFY(QTest::qWaitForWindowExposed(&janela));
            QMdiArea *area = TUtilForms_ZYR::mdiArea();
            // The main window registers its own MDI area, replacing the shared test area.
            QVERIFY(area && area != m_area);
            const auto abertas = [area] {
                QStringList r;
                for (QMdiSubWindow *s : area->subWindowList(QMdiArea::CreationOrder))
                    r << (s->widget() ? s->widget()->objectName() : QString());
                return r;
            };
            QTest::mouseClick(janela.findChild<QToolButton *>(QStringLiteral("barra_cursos")), Qt::LeftButton);
            QCOMPARE(abertas(), QStringList{QStringLiteral("TfrCursosTreinamentos")});
            QTest::mouseClick(janela.findChild<QToolButton *>(QStringLiteral("barra_noticiaszyr")), Qt::LeftButton);
            QCOMPARE(abertas(), (QStringList{QStringLiteral("TfrCursosTreinamentos"), QStringLiteral("TfrNoticias")}));
            // The news button records today, as in timerEBotoes.
            QCOMPARE(TControleNoticias::DataNews(), QDate(2026, 12, 16));
            // Runs only when KELMO_SHOTS names a directory. It copies the sample files from
            // KELMO_DIST_DIR, resets settings and clock, runs the timer path and saves a
            // screenshot there.
            if (!qEnvironmentVariableIsEmpty("KELMO_SHOTS")) {
                // The program's sample files, side by side as the daily opening places them.
                qDeleteAll(area->subWindowList());
                for (const char *nome : {"atunews.zyr", "atucursos.zyr"}) {
                    QFile::remove(TProgramFolder::file(QLatin1String(nome)));
                    QFile::copy(qEnvironmentVariable("KELMO_DIST_DIR") + QLatin1Char('/') + QLatin1String(nome),
                                TProgramFolder::file(QLatin1String(nome)));
                }
                QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")).remove(QStringLiteral("News"));
                TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
                janela.resize(1500, 760);
                TControleNoticias controle(&janela, nullptr);
                const auto a = controle.TimerNoticiasTimer(TOrigemNoticias::Timer);
                QVERIFY(a.noticias && a.cursos);
                // Lets the screens lay out and paint before the grab.
                QTest::qWait(200);
                janela.grab().save(qEnvironmentVariable("KELMO_SHOTS") + QStringLiteral("/noticias.png"));
                a.cursos->Lista()->setCurrentItem(a.cursos->Lista()->topLevelItem(0));
            }
        }
        // Runs after the inner block has destroyed the main window, putting back the shared area
        // for any later test.
        TUtilForms_ZYR::setMdiArea(m_area);
    }
};

// Q_OBJECT classes are defined in this .cpp, so the generated moc file must be included here.
QTEST_MAIN(TstNoticias)
#include "tst_noticias.moc"
