#pragma once

#include <QString>

// The text log: one file a day in "Temp/Logs/" of the program folder.
class TGravaLogArquivoTXT
{
public:
    // Appends the text, preceded by the date and/or the time when asked, ending the line when asked.
    static void setLog(const QString &texto, bool comData = true, bool comHora = true, bool quebraLinha = true);
    static QString pasta(); // with a trailing '/'
    // Another folder for the files; empty returns to the program folder's "Temp/Logs/".
    static void setPasta(const QString &pasta);
    static QString arquivoDoDia(); // today's file
};
