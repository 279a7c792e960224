-- ERP schema: every table and column the synchronisation, the parameters and
-- the configurator screens read or write, in Access (Jet) DDL.
-- Lines starting with "--" are comments; each statement ends with a line that
-- holds ";" alone. "-- @base LISTA" opens the section of the company-list
-- database (BDLOCAL.mdb); "-- @base EMPRESA" the section of each company
-- database (BD<code>.mdb).
--
-- Not here on purpose, because the program creates them or their presence
-- changes what it does: wFAMPRESTA (family-to-category map, created on the
-- first synchronisation), WVEKLUMAR_ARTIC<run> (per-run work table) and the
-- marker PS_CONFIGURADOS_EN_PASO_A_TRAVES (stored configurator refresh).

-- @base LISTA

-- m_empresa: the companies the selection dialog lists (code of six characters and name).
CREATE TABLE m_empresa (
  CODEMPRESA TEXT(6) NOT NULL PRIMARY KEY,
  Descripcion TEXT(100)
)
;

-- @base EMPRESA

-- M_EMPRESA: the company's synchronisation parameters, one row per company code.
CREATE TABLE M_EMPRESA (
  CODEMPRESA TEXT(6) NOT NULL PRIMARY KEY,
  Descripcion TEXT(100),
  PS_MODOCONFIGURADOR YESNO,
  User_Bd TEXT(50),
  Pass_Bd TEXT(50),
  Puerto_Bd TEXT(5),
  Nombre_Bd TEXT(50),
  Server_Bd TEXT(50),
  User_Ftp TEXT(50),
  Pass_Ftp TEXT(50),
  Puerto_Ftp TEXT(5),
  Server_Ftp TEXT(50),
  PS_PREFIJO TEXT(50),
  PS_INDICES1 TEXT(255),
  PS_INDICES2 TEXT(255),
  Carpeta_tienda TEXT(255),
  WWW TEXT(255),
  Ps_SufijoFoto TEXT(40),
  Ps_pvpdef SHORT,
  PS_TABLAARTIC TEXT(50),
  PS_TABLAFAM TEXT(50),
  CADACTIVOWEB TEXT(40),
  CAMPOFAMALT TEXT(255),
  PS_PESO TEXT(255),
  PS_CANTMINIMA TEXT(255),
  PSAlmacenes TEXT(40),
  PSGrupoMarcas TEXT(2),
  PS_VERSION SHORT,
  PS_IDIOMA SHORT,
  PS_PROVREFERENCIA TEXT(5)
)
;

-- PS_IDIOMAS: per company and shop language, the ERP field or expression behind each translated shop text.
CREATE TABLE PS_IDIOMAS (
  CODEMPRESA TEXT(6) NOT NULL,
  IDIOMA SHORT NOT NULL,
  CampoDescripcion TEXT(255),
  campodescorta TEXT(255),
  CampoNotas TEXT(255),
  CampoFamDescripcion TEXT(255),
  CampoFamNotas TEXT(255),
  Tag TEXT(255),
  Keywords TEXT(255),
  KEYWORDS_FAM TEXT(255),
  METATITULO_ART TEXT(255),
  METADESCRIPCION_ART TEXT(255),
  METATITULO_FAM TEXT(255),
  METADESCRIPCION_FAM TEXT(255),
  CONSTRAINT PK_PS_IDIOMAS PRIMARY KEY (CODEMPRESA, IDIOMA)
)
;

-- M_ARTIC: the articles (the default article table; a company may name another with the same columns).
CREATE TABLE M_ARTIC (
  CODARTICULO TEXT(20) NOT NULL PRIMARY KEY,
  CODALTERNATIVO TEXT(20),
  DESCRIPCION TEXT(100),
  DESCRIPCIO2 TEXT(255),
  NOTAS MEMO,
  TIPOARTIC TEXT(2),
  ACTIVOWEB TEXT(1),
  EMPRESASWEB TEXT(255),
  FAVORITO YESNO,
  COMPUESTO YESNO,
  CODIVA LONG,
  CODGRUPO TEXT(3),
  GRUPO2 TEXT(3),
  GRUPO3 TEXT(3),
  GRUPO4 TEXT(3),
  CODPROVHAB TEXT(5),
  PVP1 DOUBLE,
  PVP2 DOUBLE,
  PVP3 DOUBLE,
  PVP4 DOUBLE,
  PVP5 DOUBLE,
  UMEDIDAP1 TEXT(10),
  UMEDIDAP2 TEXT(10),
  UMEDIDAP3 TEXT(10),
  UMEDIDAP4 TEXT(10),
  UMEDIDAP5 TEXT(10),
  KILOS DOUBLE,
  CANTMINIMA DOUBLE,
  DIM1 DOUBLE,
  DIM2 DOUBLE,
  DIM3 DOUBLE,
  FAMALTERNATIVAS TEXT(255),
  SECTOR TEXT(100),
  PALABRASCLAVE TEXT(255),
  FOTO TEXT(255),
  FOTO2 TEXT(255),
  FOTO3 TEXT(255),
  FOTO4 TEXT(255),
  FOTO5 TEXT(255),
  FOTO6 TEXT(255),
  FOTO7 TEXT(255),
  FOTO8 TEXT(255),
  FOTO9 TEXT(255),
  FOTO10 TEXT(255),
  FECHAMODIFICACION DATETIME
)
;

-- M_FAMILIA: the family tree; a child's CLAVE begins with its parent's, NIVEL counts from "0".
CREATE TABLE M_FAMILIA (
  CLAVE TEXT(20) NOT NULL PRIMARY KEY,
  DESCRIPCION TEXT(100),
  NOTAS MEMO,
  NIVEL TEXT(2),
  ACTIVOWEB TEXT(1),
  EMPRESASWEB TEXT(255),
  FOTO TEXT(255)
)
;

-- M_GRUPART: article groups; the rows whose PARTICIPA is the brand level are the shop's manufacturers.
CREATE TABLE M_GRUPART (
  CODGRUPO TEXT(3) NOT NULL PRIMARY KEY,
  Descripcion TEXT(100),
  PARTICIPA SHORT
)
;

-- M_PROVE: suppliers (the configurator's copy screen filters articles by usual supplier).
CREATE TABLE M_PROVE (
  CodProveedor TEXT(5) NOT NULL PRIMARY KEY,
  Descripcion TEXT(100)
)
;

-- OFERTAS: offers per article (IDCONF '0') or per configuration, with chained discounts or an own price.
CREATE TABLE OFERTAS (
  CODARTICULO TEXT(20) NOT NULL,
  IDCONF TEXT(20) NOT NULL,
  DTOCOM1 DOUBLE,
  DTOCOM2 DOUBLE,
  DTOCOM3 DOUBLE,
  DTOCOM4 DOUBLE,
  pvpdef SHORT,
  PRECIO DOUBLE,
  tarifaoprov SHORT,
  fechadesde DATETIME,
  fechahasta DATETIME
)
;

-- m_Exist: stock per article, year and warehouse.
CREATE TABLE m_Exist (
  CODARTICULO TEXT(20) NOT NULL,
  ANIO SHORT NOT NULL,
  CODALMACEN TEXT(2) NOT NULL,
  EXISTENCIAS DOUBLE,
  CONSTRAINT PK_m_Exist PRIMARY KEY (CODARTICULO, ANIO, CODALMACEN)
)
;

-- m_Exist_Lote: stock per article configuration (IDCONF), year and warehouse.
CREATE TABLE m_Exist_Lote (
  CODARTICULO TEXT(20) NOT NULL,
  IDCONF TEXT(20) NOT NULL,
  ANIO SHORT NOT NULL,
  CODALMACEN TEXT(2) NOT NULL,
  EXISTENCIAS DOUBLE,
  CONSTRAINT PK_m_Exist_Lote PRIMARY KEY (CODARTICULO, IDCONF, ANIO, CODALMACEN)
)
;

-- CONFCAD: each article configuration's option text, keyed by article and configuration id.
CREATE TABLE CONFCAD (
  CODARTICULO TEXT(20) NOT NULL,
  ID TEXT(20) NOT NULL,
  CADENA TEXT(255),
  CONSTRAINT PK_CONFCAD PRIMARY KEY (CODARTICULO, ID)
)
;

-- M_OPCIONALES_CAT: option categories (the shop's attribute groups).
CREATE TABLE M_OPCIONALES_CAT (
  CODCATEGORIA TEXT(3) NOT NULL PRIMARY KEY,
  DESCRIPCION TEXT(100),
  VALORDEF TEXT(3),
  OBLIGATORIO YESNO,
  RDESDE TEXT(3),
  RHASTA TEXT(3)
)
;

-- M_OPCIONALES: option values of each category (the shop's attributes).
CREATE TABLE M_OPCIONALES (
  CODCATEGORIA TEXT(3) NOT NULL,
  CODOPCIONAL TEXT(3) NOT NULL,
  DESCRIPCION TEXT(100),
  DescripcionComercial MEMO,
  CONSTRAINT PK_M_OPCIONALES PRIMARY KEY (CODCATEGORIA, CODOPCIONAL)
)
;

-- PS_CONF_ART_CAT: option categories configured for each article.
CREATE TABLE PS_CONF_ART_CAT (
  CODARTICULO TEXT(20) NOT NULL,
  CODCATEGORIA TEXT(3) NOT NULL,
  DESCRIPCION TEXT(100),
  TIPO TEXT(20),
  CONSTRAINT PK_PS_CONF_ART_CAT PRIMARY KEY (CODARTICULO, CODCATEGORIA)
)
;

-- PS_CONF_ART_VAL: each configured category's values for an article, with price and weight increments and a picture.
-- A value row is the article's code with its ID: copies to other articles keep the IDs.
CREATE TABLE PS_CONF_ART_VAL (
  CODARTICULO TEXT(20) NOT NULL,
  CODCATEGORIA TEXT(3) NOT NULL,
  VALOR TEXT(3) NOT NULL,
  ID LONG NOT NULL,
  SECUENCIA SHORT,
  INC_PVP DOUBLE,
  INC_PVP2 DOUBLE,
  INC_PVP3 DOUBLE,
  INC_PVP4 DOUBLE,
  INC_PVP5 DOUBLE,
  PESO DOUBLE,
  FOTO TEXT(255),
  CONSTRAINT PK_PS_CONF_ART_VAL PRIMARY KEY (CODARTICULO, ID)
)
;

-- CONF_ART_CAT: the ERP configurator's categories per article (source of the configurator-mode refresh).
CREATE TABLE CONF_ART_CAT (
  CODARTICULO TEXT(20) NOT NULL,
  CODCATEGORIA TEXT(3) NOT NULL,
  DESCRIPCION TEXT(100),
  TIPOVALOR TEXT(20)
)
;

-- CONF_ART_VAL: the ERP configurator's values per article, with prices per list and a picture link.
CREATE TABLE CONF_ART_VAL (
  CODARTICULO TEXT(20) NOT NULL,
  CODCATEGORIA TEXT(3) NOT NULL,
  VALOR TEXT(3) NOT NULL,
  ID LONG,
  SECUENCIA SHORT,
  PVP1 DOUBLE,
  PVP2 DOUBLE,
  PVP3 DOUBLE,
  PVP4 DOUBLE,
  PVP5 DOUBLE,
  LINK TEXT(255)
)
;

-- CONF_COMPONENTES: components of the ERP configurator per article option (the configurator only deletes rows).
CREATE TABLE CONF_COMPONENTES (
  CODARTICULO TEXT(20) NOT NULL,
  CODCATEGORIA TEXT(3) NOT NULL,
  VALOR TEXT(3) NOT NULL,
  ID LONG
)
;

-- CONF_OPERACIONES: operations of the ERP configurator per article option (the configurator only deletes rows).
CREATE TABLE CONF_OPERACIONES (
  CODARTICULO TEXT(20) NOT NULL,
  CODCATEGORIA TEXT(3) NOT NULL,
  VALOR TEXT(3) NOT NULL
)
;

-- REL_ART_OPC: option relations per article (rows go with the option value they name).
CREATE TABLE REL_ART_OPC (
  CODARTICULO TEXT(20),
  CODCATEGORIA TEXT(3) NOT NULL,
  CODOPCIONAL TEXT(3) NOT NULL
)
;

-- GESTION_DOC: documents attached to ERP records; TIPODOC 'AR' and TIPO 'W' are an article's web attachments.
CREATE TABLE GESTION_DOC (
  TIPODOC TEXT(2) NOT NULL,
  TIPO TEXT(1),
  CLAVE TEXT(20) NOT NULL,
  RUTA TEXT(255),
  DESCRIPCION TEXT(255)
)
;

-- VALESDTO: customer discount vouchers; ESTADO '1' without customer and not yet used are sent as cart rules.
CREATE TABLE VALESDTO (
  CodVale TEXT(20) NOT NULL PRIMARY KEY,
  Descripcion TEXT(100),
  ESTADO TEXT(1),
  CODCLIENTE TEXT(10),
  CODARTICULOVALE TEXT(20),
  TIPODTO TEXT(1),
  Valor DOUBLE,
  fechadesde DATETIME,
  fechahasta DATETIME,
  nusos LONG
)
;

-- D_ALBCLI: customer delivery-note lines; a line with a voucher's article and code as serial number uses it.
CREATE TABLE D_ALBCLI (
  SERIE TEXT(2),
  NUMALBARAN LONG,
  LINEA LONG,
  CODARTICULO TEXT(20),
  NSERIE TEXT(20),
  UNIDADES DOUBLE,
  PRECIO DOUBLE
)
;

-- USUARIOS: the ERP's users (code of five digits), maintained by the user list and card.
CREATE TABLE USUARIOS (
  CODIGO TEXT(5) NOT NULL PRIMARY KEY,
  NOMBRE TEXT(50),
  EMPRESA TEXT(20),
  CODTARIFA TEXT(1),
  LOGIN TEXT(10),
  PASSWORD TEXT(10),
  EMAIL TEXT(100)
)
;
