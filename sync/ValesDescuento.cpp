// Discount vouchers: every usable ERP voucher (state '1', for no customer, not
// yet used on a delivery note) that the shop has no cart rule for becomes one,
// with its language rows. The shop's code check is what keeps a voucher from
// being sent twice. One batch.

#include <QDate>
#include <cmath>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "sync/Fases.h"
#include "sync/RegistroVolcado.h"

namespace {

const QStringList kColumnas = {
    QStringLiteral("id_cart_rule"),
    QStringLiteral("id_customer"),
    QStringLiteral("date_from"),
    QStringLiteral("date_to"),
    QStringLiteral("description"),
    QStringLiteral("quantity"),
    QStringLiteral("quantity_per_user"),
    QStringLiteral("priority"),
    QStringLiteral("partial_use"),
    QStringLiteral("code"),
    QStringLiteral("minimum_amount"),
    QStringLiteral("minimum_amount_tax"),
    QStringLiteral("minimum_amount_currency"),
    QStringLiteral("minimum_amount_shipping"),
    QStringLiteral("country_restriction"),
    QStringLiteral("carrier_restriction"),
    QStringLiteral("group_restriction"),
    QStringLiteral("cart_rule_restriction"),
    QStringLiteral("product_restriction"),
    QStringLiteral("shop_restriction"),
    QStringLiteral("free_shipping"),
    QStringLiteral("reduction_percent"),
    QStringLiteral("reduction_amount"),
    QStringLiteral("reduction_tax"),
    QStringLiteral("reduction_currency"),
    QStringLiteral("reduction_product"),
    QStringLiteral("gift_product"),
    QStringLiteral("gift_product_attribute"),
    QStringLiteral("highlight"),
    QStringLiteral("active"),
    QStringLiteral("date_add"),
    QStringLiteral("date_upd"),
};

// The shop's date columns take no Null: a voucher without a start is valid
// from today, one without an end never expires.
QString Fecha(const QVariant& v, const QDate& siFalta) {
    const QVariant f = QuitaNulo(v);
    return FechaSQL(EsVacio(f) ? QVariant(siFalta) : f);
}

QString Numero(const QVariant& v, const QString& siFalta) {
    const QVariant n = QuitaNulo(v);
    return EsVacio(n) ? siFalta : TextoValor(n);
}

// A number field of the ERP that holds something else (text in a column the
// ERP does not type strictly) must never reach a statement: the text would
// run as SQL on the shop.
bool EsNumeroOVacio(const QVariant& v) {
    const QVariant n = QuitaNulo(v);
    if (EsVacio(n)) return true;
    bool ok = false;
    const double d = n.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d);
}

// The first number field of the voucher that is not a number, or empty.
QString CampoNoNumerico(db::Recordset& rs) {
    for (const char* campo : {"Valor", "nusos"})
        if (!EsNumeroOVacio(rs.Value(QLatin1String(campo)))) return QLatin1String(campo);
    return QString();
}

// The voucher's texts as the shop will keep them, warned about when they change.
void AvisaTextosVale(RegistroVolcado& registro, db::Recordset& rs) {
    const QString codigo = TextoValor(QuitaNulo(rs.Value(QStringLiteral("CodVale"))));
    const QString quien = QStringLiteral("Vale descuento ") + codigo;
    registro.AvisaTexto(quien, QStringLiteral("ps_cart_rule.code"), codigo);
    const QString desc = TextoValor(QuitaNulo(rs.Value(QStringLiteral("Descripcion"))));
    registro.AvisaTexto(quien, QStringLiteral("ps_cart_rule_lang.name"), desc);
}

void EscribeVale(const QString& f, db::Recordset& rs, qint32 id) {
    const QString tipo = TextoValor(QuitaNulo(rs.Value(QStringLiteral("TIPODTO"))));
    const QString valor = Numero(rs.Value(QStringLiteral("Valor")), QStringLiteral("0"));
    const QString desc =
        LiteralMySQL(TextoValor(QuitaNulo(rs.Value(QStringLiteral("Descripcion")))));
    const QString hoy = FechaSQL(QDate::currentDate());
    const bool porcentaje = tipo == QLatin1String("D");
    const bool importe = tipo == QLatin1String("I");
    const QStringList valores = {
        QString::number(id),
        QStringLiteral("0"),
        Fecha(rs.Value(QStringLiteral("fechadesde")), QDate::currentDate()),
        Fecha(rs.Value(QStringLiteral("fechahasta")), QDate(2099, 12, 31)),
        desc,
        // A voucher whose number of uses is not set can be used once.
        Numero(rs.Value(QStringLiteral("nusos")), QStringLiteral("1")),
        QStringLiteral("1"),
        QStringLiteral("1"),
        QStringLiteral("1"),
        LiteralMySQL(TextoValor(QuitaNulo(rs.Value(QStringLiteral("CodVale"))))),
        porcentaje ? QStringLiteral("0") : valor,
        QStringLiteral("1"),
        QStringLiteral("1"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        porcentaje ? valor : QStringLiteral("0"),
        importe ? valor : QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral("1"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("1"),
        hoy,
        hoy,
    };
    EscribeSQL(f, QStringLiteral("T"),
               QStringLiteral("INSERT INTO ps_cart_rule(") + kColumnas.join(QStringLiteral(", ")) +
                   QStringLiteral(") VALUES (") + valores.join(QLatin1Char(',')) +
                   QStringLiteral(")||"));
    for (qint16 idioma : gIdiomas)
        EscribeSQL(
            f, QStringLiteral("T"),
            QStringLiteral("INSERT INTO ps_cart_rule_lang (id_cart_rule,ID_LANG,NAME) VALUES (") +
                QString::number(id) + QLatin1Char(',') + QString::number(idioma) +
                QLatin1Char(',') + desc + QStringLiteral(")||"));
}

qint32 UltimoIdValeTienda() {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT max(id_cart_rule) as numvale FROM ps_cart_rule"), gConexionTienda);
    const qint32 n = rs->Eof() ? 0 : static_cast<qint32>(ValorNumerico(QuitaNulo(rs->Value(0))));
    return n == 0 ? 1 : n;
}

bool ExisteEnTienda(const QString& codigo) {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT id_cart_rule FROM ps_cart_rule WHERE code=") + LiteralMySQL(codigo),
        gConexionTienda);
    return !rs->Eof();
}

}  // namespace

ResultadoRemoto SincronizaValesDescuento(ServiciosFase& servicios) {
    servicios.RegistraLog(QStringLiteral("PREPARANDO CARGA DE VALES DE DESCUENTO"));
    qint32 contador = UltimoIdValeTienda();
    auto vales = AbreRecordsetLectura(
        QStringLiteral("SELECT * FROM VALESDTO WHERE ESTADO='1' AND "
                       "not exists(SELECT 'C' FROM D_ALBCLI WHERE "
                       "D_ALBCLI.CODARTICULO=VALESDTO.CODARTICULOVALE "
                       "AND D_ALBCLI.NSERIE=VALESDTO.CODVALE) AND CODCLIENTE IS NULL"),
        gConexionLocal);
    if (vales->Eof()) return ResultadoRemoto::Ejecutado;
    bool omitidos = false;
    for (; !vales->Eof(); vales->MoveNext()) {
        const QString codigo = TextoValor(QuitaNulo(vales->Value(QStringLiteral("CodVale"))));
        if (ExisteEnTienda(codigo)) {
            servicios.RegistraLog(QStringLiteral("Preparando Vale Descuento ") + codigo +
                                  QStringLiteral(". Ya existe en la web."));
            continue;
        }
        const QString campo = CampoNoNumerico(*vales);
        if (!campo.isEmpty()) {
            servicios.RegistraLog(TipoLinea::Error, QStringLiteral("ERROR: el vale ") + codigo +
                                                        QStringLiteral(" no se envía: su campo ") +
                                                        campo +
                                                        QStringLiteral(" no es un número (") +
                                                        TextoValor(QuitaNulo(vales->Value(campo))) +
                                                        QStringLiteral(")"));
            omitidos = true;
            continue;
        }
        ++contador;
        servicios.RegistraLog(QStringLiteral("Preparando Vale Descuento ") + codigo +
                              QStringLiteral(". Añadiendo"));
        AvisaTextosVale(servicios.Registro, *vales);
        EscribeVale(servicios.RutaSentencias, *vales, contador);
    }
    const ResultadoRemoto r = EnviaLote(servicios, servicios.RutaSentencias,
                                        QStringLiteral("SINCRONIZANDO NUEVOS VALES DE DESCUENTO"));
    // A voucher left out never reaches the shop until somebody mends it.
    return omitidos ? PeorResultado(r, ResultadoRemoto::ConErrores) : r;
}
