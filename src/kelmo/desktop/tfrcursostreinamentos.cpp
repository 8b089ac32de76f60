/*
 * Fills the course list from atucursos.zyr, one row per parsed course with its list date, its name
 * and a page built by textoCurso. The closing text and the phone number come from the settings,
 * with built-in defaults.
 */
#include "tfrcursostreinamentos.h"

#include "noticias.h"
#include "sessao.h"

#include <QSettings>

TfrCursosTreinamentos::TfrCursosTreinamentos(QWidget *parent)
    : TfrListaConteudo(QStringLiteral("TfrCursosTreinamentos"), QStringLiteral("Cursos e treinamentos"), parent)
{
    const QSettings s(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
    const TTextosCurso textos{
        WP_PERSONALIZACAO,
        s.value(QStringLiteral("Cursos/TextoFinal"),
                QStringLiteral("<p>Garanta já a sua vaga: as turmas são pequenas e as vagas, limitadas.")).toString(),
        s.value(QStringLiteral("Cursos/TelefoneTreinamentos"), QStringLiteral("(11) 3000-0000")).toString()};
    // When the file cannot be read, no row is added, but selecionaPrimeira still runs on the empty
    // list.
    if (const auto conteudo = LeArquivo(QStringLiteral("atucursos.zyr"), 5, EsperaLeitura()))
        for (const TCurso &c : parseCursos(*conteudo))
            adicionaLinha(c.dataLista, c.nome, textoCurso(c, textos));
    selecionaPrimeira();
}
