#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The news and course files the application server writes beside the program ("atunews.zyr",
// "atucursos.zyr"), read without widgets so that any byte sequence can be fed to them.

inline constexpr char16_t kSeparadorNoticias = u'\u00EC'; // "ì"

// The file's text: UTF-8 when the bytes are valid UTF-8, else Windows-1252 (what the server's
// workstations write). A leading byte-order mark is dropped.
QString textoDoArquivoNoticias(const QByteArray &conteudo);
// The lines of the text; CR LF and a final line break do not make lines of their own.
QStringList linhasDoArquivoNoticias(const QString &texto);

// Splits a line on the separator. A field may be enclosed in double quotes: the separator is then
// part of the field, a doubled quote stands for one, and the enclosing quotes are removed. An
// unterminated quote runs to the end of the line.
QStringList fExplode(const QString &linha, QChar separador = QChar(kSeparadorNoticias));

struct TNoticia
{
    QString titulo;      // field 1
    QString complemento; // field 2
    QString texto;       // field 3: an HTML fragment, "]_" for a line break
    QString data;        // field 5
};

struct TArquivoNoticias
{
    QDate data;                  // line 1; invalid when it is not a dd/mm/yyyy date
    int linhas = 0;              // lines of the file
    QList<TNoticia> itens;       // lines 3 and on with 6 fields or more
    bool temLinhaCurta = false;  // a news line with fewer than 6 fields (the file is to be deleted)
    // What the shell may open: more than 3 lines and a date on line 1.
    bool podeExibir() const { return linhas > 3 && data.isValid(); }
};

struct TCurso
{
    QString nome;              // field 8
    QString dataLista;         // field 9
    QString dataCurso;         // field 10
    QString horaInicio;        // field 11
    QString horaFim;           // field 12
    QString local;             // field 13
    QString cidadeComplemento; // field 14
    QString cidade;            // field 15
    QString extra;             // field 16: HTML
};

// Blank lines are neither items nor short lines.
TArquivoNoticias parseNoticias(const QByteArray &conteudo);
// Lines with fewer than 17 fields are skipped.
QList<TCurso> parseCursos(const QByteArray &conteudo);

// The list's "Título": the title, and " - " + the complement when there is one.
QString tituloNoticia(const TNoticia &noticia);

// The maker's HTML made safe for the page: formatting, fonts, lists, tables, links to web pages and
// pictures carried inside the text are kept; scripts, styles, frames, other addresses and every
// other tag or attribute are dropped (their text stays), and stray "<" or "&" become text.
QString htmlSeguro(const QString &fragmento);

QString ColorToHtmlHex(const QColor &cor);
QString GenerateStyledHtml(const QColor &corJanela, const QColor &corTexto);
// The whole page of a list row: its text with "]_" as line breaks, inside the styled frame.
QString paginaNoticia(const QString &textoLinha, const QColor &corJanela, const QColor &corTexto);

// The course page's text (before the page frame).
struct TTextosCurso
{
    QString nomeInstalacao;
    QString textoFinal;
    QString telefone;
};
QString textoCurso(const TCurso &curso, const TTextosCurso &textos);
