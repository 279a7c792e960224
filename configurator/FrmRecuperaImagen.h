#pragma once
// Picture and folder chooser: the operator picks a file (with a preview) or,
// with the tag "Directorio", a folder; "Aceptar" hands the path back to the
// window that opened it (look-up protocol) and leaves it in RutaLogo.
//
// Built from lists of its own: a drive list, a folder list that shows the open
// folder's ancestors and sub-folders (a double click opens one, a click only
// highlights it) and a file list filtered by a pattern.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/ui/Formulario.h"

// The folder list: Path() is the open folder; Change when it changes, Click
// on a single click.
class ListaCarpetas : public QListWidget {
    Q_OBJECT
  public:
    explicit ListaCarpetas(QWidget* parent = nullptr);
    QString Path() const { return ruta_; }
    void setPath(const QString& ruta);  // opens it (Change)

  signals:
    void Change();
    void Click();

  private:
    void Rellena();
    QString ruta_;
};

// The file list: the entries of Path() that match Pattern() (";"-separated).
class ListaFicheros : public QListWidget {
    Q_OBJECT
  public:
    explicit ListaFicheros(QWidget* parent = nullptr);
    QString Path() const { return ruta_; }
    void setPath(const QString& ruta);
    QString Pattern() const { return patron_; }
    void setPattern(const QString& patron);
    QString FileName() const;  // the highlighted entry ("" when none)

  private:
    void Rellena();
    QString ruta_;
    QString patron_ = QStringLiteral("*.*");
};

class FrmRecuperaImagen : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmRecuperaImagen(QWidget* parent = nullptr);

    QString RutaLogo;  // the chosen file or folder; "" until one is chosen
    // The preview is on unless an opener listing other files switches it off.
    bool VistaPrevia = true;

    QLabel* Label1;
    ListaCarpetas* Dir1;
    QLabel* Label2;
    ListaFicheros* File1;
    QLabel* Image1;
    QLabel* Label3;
    QComboBox* Drive1;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    bool ModoCarpeta() const;

  protected:
    void Load() override;
    void Activate() override;

  private slots:
    void Drive1_Change();
    void Dir1_Change();
    void Dir1_Click();
    void File1_Click();
    void CmdAceptar_Click();

  private:
    void Coloca();
    QString unidad_;  // the drive the folder list is on
};
