#include "sync/RegistroVolcado.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTime>
#include <atomic>
#include <cstdio>

#include "core/Ficheros.h"
#include "platform/text/Texto.h"

namespace {

void AErrores(const QString& texto) { std::fprintf(stderr, "%s\n", texto.toUtf8().constData()); }

std::atomic<int> gLineasErrorProceso{0};

// A box's text in an unattended run comes with its lines split by lone line
// feeds ("ERROR: <number>", "Descripción: <the server's reason>", ...): they
// go on one line, so the error line holds its reason. CR LF breaks (a reply's
// indented lines, the closing blank lines) are the log's own and stay.
QString UnaLinea(const QString& texto) {
    if (!texto.contains(QLatin1Char('\n'))) return texto;
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\n') && (i == 0 || texto.at(i - 1) != QLatin1Char('\r')))
            r += QStringLiteral(" | ");
        else
            r += c;
    }
    return r;
}

// A failure that reaches the log as another kind of line: a shop script's
// reply ("ERROR ..."), or a box with the error icon of an unattended run
// ("[ERROR] ERROR: 2013 | Descripción: Lost connection ..."), the way a
// database error that ends the run is told.
bool EsLineaError(const QString& texto) {
    return texto.startsWith(QLatin1String("ERROR")) || texto.startsWith(QLatin1String("[ERROR]"));
}

}  // namespace

QString RutaLogDelDia(const QString& carpeta, const QDate& dia) {
    return texto::Ruta(carpeta, QStringLiteral("\\HISTORICOWEB\\") +
                                    dia.toString(QStringLiteral("yyyyMMdd")) +
                                    QStringLiteral("VUELCOPRESTASHOP.TXT"));
}

int RegistroVolcado::LineasErrorProceso() { return gLineasErrorProceso.load(); }

int RegistroVolcado::Suscribe(Oyente oyente) {
    oyentes_.emplace_back(siguiente_, std::move(oyente));
    return siguiente_++;
}

void RegistroVolcado::Retira(int id) {
    std::erase_if(oyentes_, [id](const auto& o) { return o.first == id; });
}

QString RegistroVolcado::ConSello(const QString& texto) {
    return QStringLiteral("[") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral("] ") + texto;
}

void RegistroVolcado::Registra(TipoLinea tipo, const QString& texto) {
    const QString linea = ConSello(UnaLinea(texto));
    if (tipo == TipoLinea::Depuracion) {
        AErrores(linea);
        return;
    }
    if (tipo == TipoLinea::Error || EsLineaError(texto)) {
        ++lineasError_;
        ++gLineasErrorProceso;
    }
    EscribeEnFichero(linea);
    // A listener may subscribe or leave while it is told: walk a copy.
    const auto oyentes = oyentes_;
    for (const auto& [id, oyente] : oyentes) oyente(tipo, linea);
}

void RegistroVolcado::EscribeEnFichero(const QString& linea) {
    if (RutaLog.isEmpty()) return;
    if (logFallido_) {
        AErrores(linea);
        return;
    }
    const QString ruta = texto::Ruta(RutaLog);
    // The run's first failure is this file: another log object of the run
    // (the closing line's) found it refusing lines and said so already.
    if (const auto fallo = PrimerFalloEscritura(); fallo && fallo->ruta == ruta) {
        logFallido_ = true;
        AErrores(linea);
        return;
    }
    if (!QFileInfo(ruta).absoluteDir().exists()) return;
    if (EscribeFichero(ruta, QStringLiteral("TC"), linea)) return;
    logFallido_ = true;
    const auto fallo = PrimerFalloEscritura();
    const QString motivo = fallo && fallo->ruta == ruta ? fallo->motivo : QString();
    AnotaFalloEscritura(ruta, motivo);
    AErrores(QStringLiteral("veklumar: no se puede escribir el registro del día ") + ruta +
             (motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')')) +
             QStringLiteral("; sus líneas siguen aquí"));
    AErrores(linea);
}

QString PuntosDeCodigo(const QString& caracteres) {
    QStringList puntos;
    for (uint c : caracteres.toUcs4())
        puntos << QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
    return puntos.join(QLatin1Char(' '));
}

void RegistroVolcado::Avisa(const QString& texto) {
    Registra(TipoLinea::Aviso, QStringLiteral("AVISO: ") + texto);
}

bool RegistroVolcado::AvisaTexto(const QString& quien, const QString& campo, const QString& texto) {
    bool aviso = false;
    const QString fuera = texto::FueraDeCp1252(texto);
    if (!fuera.isEmpty()) {
        Avisa(quien + QStringLiteral(", campo ") + campo + QStringLiteral(": los caracteres ") +
              PuntosDeCodigo(fuera) +
              QStringLiteral(" no caben en Windows-1252 y llegan a la tienda como «?»"));
        aviso = true;
    }
    const int largo = LargoCampoTienda(campo);
    const qsizetype caracteres = texto.toUcs4().size();
    if (largo > 0 && caracteres > largo) {
        Avisa(quien + QStringLiteral(", campo ") + campo + QStringLiteral(": el texto tiene ") +
              QString::number(caracteres) + QStringLiteral(" caracteres y la tienda guarda ") +
              QString::number(largo) + QStringLiteral("; se corta en «") + texto.left(largo) +
              QStringLiteral("»"));
        aviso = true;
    }
    // A TEXT column is measured in bytes, as the shop stores the text: UTF-8,
    // with "?" for what Windows-1252 lacks.
    const int bytes = BytesCampoTienda(campo);
    if (bytes > 0) {
        QString guardado = texto;
        for (const QChar c : fuera) guardado.replace(c, QLatin1Char('?'));
        const qsizetype ocupa = guardado.toUtf8().size();
        if (ocupa > bytes) {
            Avisa(quien + QStringLiteral(", campo ") + campo + QStringLiteral(": el texto ocupa ") +
                  QString::number(ocupa) + QStringLiteral(" bytes y la tienda guarda ") +
                  QString::number(bytes) + QStringLiteral("; se corta el final"));
            aviso = true;
        }
    }
    return aviso;
}

void RegistroVolcado::AvisaTextos(const QString& quien, const QString& tabla,
                                  std::initializer_list<std::pair<const char*, QString>> campos) {
    for (const auto& [campo, texto] : campos)
        AvisaTexto(quien, tabla + QLatin1Char('.') + QLatin1String(campo), texto);
}

int LargoCampoTienda(const QString& campo) {
    // The widths of PrestaShop 1.6's tables, the same at 1.6.0 and 1.6.1.
    static const QHash<QString, int> largos = {
        {QStringLiteral("ps_category_lang.name"), 128},
        {QStringLiteral("ps_category_lang.link_rewrite"), 128},
        {QStringLiteral("ps_category_lang.meta_title"), 128},
        {QStringLiteral("ps_category_lang.meta_keywords"), 255},
        {QStringLiteral("ps_category_lang.meta_description"), 255},
        {QStringLiteral("ps_product_lang.name"), 128},
        {QStringLiteral("ps_product_lang.link_rewrite"), 128},
        {QStringLiteral("ps_product_lang.meta_title"), 128},
        {QStringLiteral("ps_product_lang.meta_keywords"), 255},
        {QStringLiteral("ps_product_lang.meta_description"), 255},
        {QStringLiteral("ps_attribute_group_lang.name"), 128},
        {QStringLiteral("ps_attribute_group_lang.public_name"), 64},
        {QStringLiteral("ps_attribute_lang.name"), 128},
        {QStringLiteral("ps_manufacturer.name"), 64},
        {QStringLiteral("ps_manufacturer_lang.meta_title"), 128},
        {QStringLiteral("ps_cart_rule.code"), 254},
        {QStringLiteral("ps_cart_rule_lang.name"), 254},
        {QStringLiteral("ps_tag.name"), 32},
        {QStringLiteral("ps_image_lang.legend"), 128},
        {QStringLiteral("ps_attachment.file_name"), 128},
        {QStringLiteral("ps_attachment.mime"), 128},
        {QStringLiteral("ps_attachment_lang.name"), 32},
        {QStringLiteral("ps_product.reference"), 32},
        {QStringLiteral("ps_product.supplier_reference"), 32},
        // The program's own column (CompruebaColumnaFamiliaTienda).
        {QStringLiteral("ps_category.vek_familia"), kLargoVekFamilia},
    };
    return largos.value(campo, 0);
}

QString CodigoGuardadoEnTienda(const QString& campo, const QString& codigo) {
    // Each character beyond 16 bits is one "?" as well.
    const QString guardado = texto::DeCp1252(texto::ACp1252(codigo));
    const int largo = LargoCampoTienda(campo);
    return largo > 0 ? guardado.left(largo) : guardado;
}

QString PorQueNoCabeCodigo(const QString& campo, const QString& codigo, const QString& donde) {
    const QString fuera = texto::FueraDeCp1252(codigo);
    QString medido = texto::DeCp1252(texto::ACp1252(codigo));
    while (medido.endsWith(QLatin1Char(' '))) medido.chop(1);
    const int largo = LargoCampoTienda(campo);
    const bool largoDeMas = largo > 0 && medido.size() > largo;
    if (fuera.isEmpty() && !largoDeMas) return QString();
    const QString caracteres = QString::number(medido.size());
    QString motivo = QStringLiteral("SU CÓDIGO ");
    if (!fuera.isEmpty()) {
        motivo += QStringLiteral("LLEVA LOS CARACTERES ") + PuntosDeCodigo(fuera) +
                  QStringLiteral(", QUE LA TIENDA NO PUEDE GUARDAR ") + donde;
        if (largoDeMas)
            motivo += QStringLiteral(", Y TIENE ") + caracteres +
                      QStringLiteral(" CARACTERES DE LOS QUE GUARDA ") + QString::number(largo);
    } else {
        motivo += QStringLiteral("TIENE ") + caracteres +
                  QStringLiteral(" CARACTERES Y LA TIENDA GUARDA ") + QString::number(largo) +
                  QLatin1Char(' ') + donde;
    }
    return motivo + QStringLiteral(" (LLEGARÍA COMO «") + CodigoGuardadoEnTienda(campo, codigo) +
           QStringLiteral("»)");
}

int BytesCampoTienda(const QString& campo) {
    // The TEXT columns the program writes, the same at 1.6.0 and 1.6.1.
    static const QHash<QString, int> bytes = {
        {QStringLiteral("ps_category_lang.description"), 65535},
        {QStringLiteral("ps_product_lang.description"), 65535},
        {QStringLiteral("ps_product_lang.description_short"), 65535},
        {QStringLiteral("ps_attachment_lang.description"), 65535},
    };
    return bytes.value(campo, 0);
}
