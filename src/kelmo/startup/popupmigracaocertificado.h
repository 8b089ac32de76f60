#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

// The one-time note about the new certificate screen. Not modal; frees itself when closed.
class TfrPopupMigracaoCertificado : public QDialog
{
    Q_OBJECT
public:
    explicit TfrPopupMigracaoCertificado(QWidget *janela);

    // A ticked "Não exibir" box is stored for the user as the note closes.
    void done(int r) override;
    // Opens the "saber mais" address (a setting, "Links/MigracaoCertificado").
    void lbSaibaMaisClick();

    static QString LinkSaibaMais();

private:
    QCheckBox *ckNAOEXIBIRMIGRACAOCERTIFICADO;
};

// Shows the note, owned by the main window, when the certificates were migrated and the user
// has not asked to stop seeing it; never in an automatic session. Returns the note or nullptr.
// Database errors reach the caller.
TfrPopupMigracaoCertificado *getMigracaoCertificadoPopup(QWidget *janela);
