-- The archive: one index row and one raw-file row per message, both keyed by
-- (Message_ID, Message_Date), and the view the list and the search read.
-- Run against a database created with DEFAULT CHARACTER SET UTF8 and a page
-- size of 8192 or more (a 4096-byte page cannot hold the key), for example:
--   isql-fb -q -ch UTF8 -user quillmar -password bruvonek /path/archive.fdb -i schema/archive.sql
-- and then schema/signature-slices.sql and schema/missing-raw-rows.sql the same way.
-- korvessa-cli create-archive PATH does all of it.

CREATE TABLE Message_IdxTbl (
  Message_ID      VARCHAR(256) NOT NULL,
  Message_Date    TIMESTAMP NOT NULL,
  Account_Key     VARCHAR(256),
  Sender_Name     VARCHAR(64),
  Sender_Address  VARCHAR(256),
  Recieve_Name    VARCHAR(64),
  Recieve_Address VARCHAR(256),
  Message_Subject VARCHAR(256),
  Message_dtype   VARCHAR(1),
  Message_ftype   VARCHAR(1),
  MailBody        BLOB SUB_TYPE TEXT,
  -- Which characters and character pairs the body holds, so that a body
  -- search skips the bodies that cannot match (see archive/BodySignature.h).
  -- Only archives this program creates have it; the search reads it from
  -- this table, so MAIL_VIEW keeps its plain definition.
  Body_Sig        VARCHAR(683) CHARACTER SET OCTETS,
  CONSTRAINT PK_Message_IdxTbl PRIMARY KEY (Message_ID, Message_Date)
);

CREATE TABLE Message_DatTBL (
  Message_ID       VARCHAR(256) NOT NULL,
  Message_Date     TIMESTAMP NOT NULL,
  Message_FileName VARCHAR(256),
  Message_FileExt  VARCHAR(16),
  MailDat          BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_Message_DatTBL PRIMARY KEY (Message_ID, Message_Date)
);

-- The list opens newest first and a title click orders it by any column,
-- text without regard to letter case. An index per column and direction
-- lets the first rows of every order come back at once instead of after
-- sorting the whole archive. A text column's key is its upper-cased value
-- and then the date (NULL before every value): rows with equal values come
-- in one order both ways, so that the last rows are read from the end even
-- where one value fills most of the archive.
CREATE ASCENDING INDEX IX_Idx_Date_A ON Message_IdxTbl (Message_Date);
CREATE DESCENDING INDEX IX_Idx_Date_D ON Message_IdxTbl (Message_Date);
CREATE ASCENDING INDEX IX_Idx_ID_A ON Message_IdxTbl COMPUTED BY (UPPER(Message_ID));
CREATE DESCENDING INDEX IX_Idx_ID_D ON Message_IdxTbl COMPUTED BY (UPPER(Message_ID));
CREATE ASCENDING INDEX IX_Idx_AccountDate_A ON Message_IdxTbl
  COMPUTED BY (IIF(Account_Key IS NULL, '0', '1' || UPPER(Account_Key)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE DESCENDING INDEX IX_Idx_AccountDate_D ON Message_IdxTbl
  COMPUTED BY (IIF(Account_Key IS NULL, '0', '1' || UPPER(Account_Key)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE ASCENDING INDEX IX_Idx_SNameDate_A ON Message_IdxTbl
  COMPUTED BY (IIF(Sender_Name IS NULL, '0', '1' || UPPER(Sender_Name)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE DESCENDING INDEX IX_Idx_SNameDate_D ON Message_IdxTbl
  COMPUTED BY (IIF(Sender_Name IS NULL, '0', '1' || UPPER(Sender_Name)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE ASCENDING INDEX IX_Idx_SAddrDate_A ON Message_IdxTbl
  COMPUTED BY (IIF(Sender_Address IS NULL, '0', '1' || UPPER(Sender_Address)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE DESCENDING INDEX IX_Idx_SAddrDate_D ON Message_IdxTbl
  COMPUTED BY (IIF(Sender_Address IS NULL, '0', '1' || UPPER(Sender_Address)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE ASCENDING INDEX IX_Idx_RNameDate_A ON Message_IdxTbl
  COMPUTED BY (IIF(Recieve_Name IS NULL, '0', '1' || UPPER(Recieve_Name)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE DESCENDING INDEX IX_Idx_RNameDate_D ON Message_IdxTbl
  COMPUTED BY (IIF(Recieve_Name IS NULL, '0', '1' || UPPER(Recieve_Name)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE ASCENDING INDEX IX_Idx_RAddrDate_A ON Message_IdxTbl
  COMPUTED BY (IIF(Recieve_Address IS NULL, '0', '1' || UPPER(Recieve_Address)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE DESCENDING INDEX IX_Idx_RAddrDate_D ON Message_IdxTbl
  COMPUTED BY (IIF(Recieve_Address IS NULL, '0', '1' || UPPER(Recieve_Address)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE ASCENDING INDEX IX_Idx_SubjectDate_A ON Message_IdxTbl
  COMPUTED BY (IIF(Message_Subject IS NULL, '0', '1' || UPPER(Message_Subject)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE DESCENDING INDEX IX_Idx_SubjectDate_D ON Message_IdxTbl
  COMPUTED BY (IIF(Message_Subject IS NULL, '0', '1' || UPPER(Message_Subject)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
-- The body column shows and orders by the body's first 100 characters.
CREATE ASCENDING INDEX IX_Idx_BodyDate_A ON Message_IdxTbl
  COMPUTED BY (IIF(CAST(SUBSTRING(MailBody FROM 1 FOR 100) AS VARCHAR(100)) IS NULL, '0', '1' || UPPER(CAST(SUBSTRING(MailBody FROM 1 FOR 100) AS VARCHAR(100)))) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE DESCENDING INDEX IX_Idx_BodyDate_D ON Message_IdxTbl
  COMPUTED BY (IIF(CAST(SUBSTRING(MailBody FROM 1 FOR 100) AS VARCHAR(100)) IS NULL, '0', '1' || UPPER(CAST(SUBSTRING(MailBody FROM 1 FOR 100) AS VARCHAR(100)))) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));

-- The file name lives in the raw table; the list ordered by it reads the raw
-- table through these and joins the index row.
CREATE ASCENDING INDEX IX_Dat_FileNameDate_A ON Message_DatTBL
  COMPUTED BY (IIF(Message_FileName IS NULL, '0', '1' || UPPER(Message_FileName)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));
CREATE DESCENDING INDEX IX_Dat_FileNameDate_D ON Message_DatTBL
  COMPUTED BY (IIF(Message_FileName IS NULL, '0', '1' || UPPER(Message_FileName)) || ASCII_CHAR(1) || CAST(Message_Date AS VARCHAR(24)));

-- Registration always writes both rows; the outer join still lists a message
-- whose raw row is missing, so that it can be seen and deleted.
CREATE VIEW MAIL_VIEW (MESSAGE_ID, MESSAGE_DATE, ACCOUNT_KEY, SENDER_NAME, SENDER_ADDRESS,
                       RECIEVE_NAME, RECIEVE_ADDRESS, MESSAGE_SUBJECT, MESSAGE_FILENAME, MAILBODY)
AS SELECT i.Message_ID, i.Message_Date, i.Account_Key, i.Sender_Name, i.Sender_Address,
          i.Recieve_Name, i.Recieve_Address, i.Message_Subject, d.Message_FileName, i.MailBody
   FROM Message_IdxTbl i
   LEFT JOIN Message_DatTBL d
     ON d.Message_ID = i.Message_ID AND d.Message_Date = i.Message_Date;
