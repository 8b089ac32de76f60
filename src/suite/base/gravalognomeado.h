#pragma once

#include <QString>

// Text logs that keep one subject apart from the day log: "<name>_yyyyMMdd.txt" in the text
// log's folder (TGravaLogArquivoTXT::pasta()), one file a day, files older than the days kept
// removed when a line is written.
class TGravaLogNomeado
{
public:
    // Appends "dd/MM/yyyy HH:mm:ss " + texto + line end.
    static void setLog(const QString &nome, const QString &texto, int diasGuardados = 7);
    static QString arquivoDoDia(const QString &nome);
};
