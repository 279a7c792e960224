// The picture panel of the configurator: the current value's picture fitted
// into its frame, chosen with the file dialog, opened by the desktop and
// removed.

#include <QDesktopServices>
#include <QPixmap>
#include <QUrl>

#include "browse/AyudasFormulario.h"
#include "configurator/Configuracion.h"
#include "configurator/FrmConsPSArtConfigurador.h"
#include "configurator/ImagenValor.h"
#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "platform/ui/Mensajes.h"

void FrmConsPSArtConfigurador::CargaFoto() {
    const QString ruta = txtCampo[1]->text();
    QPixmap imagen;
    // A name without a drive is read from the current folder, as written.
    if (ruta.isEmpty() || !imagen.load(texto::Ruta(ruta)) || imagen.isNull()) {
        Picture1->clear();
        ImgFoto->clear();
        return;
    }
    Picture1->setPixmap(imagen);
    Picture1->resize(imagen.size());
    ImgFoto->setPixmap(imagen);
    AjustaImagen();
}

void FrmConsPSArtConfigurador::AjustaImagen() {
    const QPixmap imagen = Picture1->pixmap();
    const auto r =
        GeometriaImagen(imagen.width() * kTwipsPorPixel, imagen.height() * kTwipsPorPixel);
    if (!r) {
        Picture1->clear();
        ImgFoto->clear();
        return;
    }
    ImgFoto->setGeometry(QRectF(r->left() / kTwipsPorPixel, r->top() / kTwipsPorPixel,
                                r->width() / kTwipsPorPixel, r->height() / kTwipsPorPixel)
                             .toRect());
}

namespace {

// The picture column holds 255 characters: a longer path is refused, whether
// chosen or typed.
bool RutaFotoCabe(const QString& ruta) {
    if (ruta.size() <= 255) return true;
    ui::MsgBox(QStringLiteral("La ruta de la fotografía no puede ser de más de 255 caracteres"),
               ui::Icono::Exclamacion);
    return false;
}

}  // namespace

void FrmConsPSArtConfigurador::GuardaFoto() {
    CargaFoto();
    if (txtCampo[1]->text().isEmpty() || !RutaFotoCabe(txtCampo[1]->text())) return;
    GuardaFotoValor(gConexionLocal, Articulo(), CategoriaActual(), ValorActual(),
                    txtCampo[1]->text());
}

void FrmConsPSArtConfigurador::CmdExaminar_Click() {
    txtretorna->clear();
    // The kinds the synchronisation publishes, whatever the case of their names.
    const QString ruta =
        SeleccionaFichero(CommonDialog, QStringLiteral("Imagenes (*.jpg,*.jpeg,*.png,*.gif)|"
                                                       "*.jpg;*.jpeg;*.png;*.gif;"
                                                       "*.JPG;*.JPEG;*.PNG;*.GIF"));
    if (ruta.isEmpty() || !RutaFotoCabe(ruta)) return;
    txtCampo[1]->setText(ruta);
    txtCampo_Validate(1);
}

void FrmConsPSArtConfigurador::CmdEditar_Click() {
    const QString fichero = RutaFotoValor(txtCampo[1]->text(), gCarpetaDatos);
    // Only a picture file is handed to the desktop: a stored text never
    // becomes a command.
    if (!EsFotoAbrible(fichero)) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(texto::BuscaSinMayusculas(fichero)));
}

void FrmConsPSArtConfigurador::CmdQuitar_Click() {
    const QString pregunta = QStringLiteral("Desea eliminar la imagen de la Categoria: ") +
                             CategoriaActual() + QStringLiteral(" Valor: ") + ValorActual() +
                             QStringLiteral("?");
    if (ui::MsgBox(pregunta, ui::Icono::Exclamacion, ui::Botones::YesNo, ui::Respuesta::Yes) !=
        ui::Respuesta::Yes)
        return;
    ImgFoto->clear();
    Picture1->clear();
    txtCampo[1]->clear();
    GuardaFotoValor(gConexionLocal, Articulo(), CategoriaActual(), ValorActual(), QString());
}
