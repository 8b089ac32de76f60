// kelmo-menudump: writes the isql script that fills TMENU and TSISTEMA from the menus of the
// module libraries beside it, so the screen search lists exactly what the menus offer.
#include "exception.h"
#include "scriptmenus.h"

#include <cstdio>
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

int main(int argc, char *argv[])
{
    // Main forms are created but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Script isql de TMENU e TSISTEMA a partir dos menus dos módulos."));
    parser.addHelpOption();
    const QCommandLineOption opcaoFinanceiro(
        QStringLiteral("financeiro"), QStringLiteral("Variante do financeiro: contabilidade ou servico."),
        QStringLiteral("variante"), QStringLiteral("contabilidade"));
    parser.addOption(opcaoFinanceiro);
    parser.addPositionalArgument(QStringLiteral("script"),
                                 QStringLiteral("Arquivo de saída (padrão: a saída padrão)."));
    parser.process(app);
    const QString variante = parser.value(opcaoFinanceiro);
    if (variante != u"contabilidade" && variante != u"servico")
        parser.showHelp(2);
    const auto financeiro =
        variante == u"servico" ? TVarianteFinanceiro::Servico : TVarianteFinanceiro::Contabilidade;
    const QString saida = parser.positionalArguments().value(0);

    QList<TMenuModulo> menus;
    try {
        for (const TModuloMenu &modulo : catalogoModulos(financeiro))
            menus.append(leMenuModulo(modulo));
    } catch (const Exception &e) {
        std::fprintf(stderr, "kelmo-menudump: %s\n", qPrintable(e.Message()));
        return 1;
    }

    const QByteArray script = scriptMenus(menus).toUtf8();
    if (saida.isEmpty()) {
        std::fwrite(script.constData(), 1, size_t(script.size()), stdout);
        return 0;
    }
    // Written aside and renamed, so a failed run never leaves half a script for the build.
    QFile arquivo(saida + QStringLiteral(".tmp"));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(script) != script.size() ||
        !arquivo.flush()) {
        std::fprintf(stderr, "kelmo-menudump: %s: %s\n", qPrintable(saida),
                     qPrintable(arquivo.errorString()));
        return 1;
    }
    arquivo.close();
    QFile::remove(saida);
    if (!QFile::rename(arquivo.fileName(), saida)) {
        std::fprintf(stderr, "kelmo-menudump: não foi possível gravar %s\n", qPrintable(saida));
        return 1;
    }
    return 0;
}
