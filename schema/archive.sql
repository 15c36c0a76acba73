-- The archive: one index row and one raw-file row per message, both keyed by
-- (Message_ID, Message_Date), and the view the list and the search read.
-- Run against a database created with DEFAULT CHARACTER SET UTF8 and a page
-- size of 8192 or more (a 4096-byte page cannot hold the key), for example:
--   isql-fb -q -ch UTF8 -user quillmar -password bruvonek /path/archive.fdb -i schema/archive.sql
-- korvessa-cli create-archive PATH does both steps.

CREATE TABLE Message_IdxTbl (
  Message_ID      VARCHAR(256) NOT NULL,
  Message_Date    TIMESTAMP NOT NULL,
  Account_Key     VARCHAR(256),
  Sender_Name     VARCHAR(64),
  Sender_Address  VARCHAR(256),
  Recieve_Name    VARCHAR(64),
  Recieve_Address VARCHAR(256),
  Message_Subject VARCHAR(256),
  Message_dtype   CHAR(1),
  Message_ftype   CHAR(1),
  MailBody        BLOB SUB_TYPE TEXT,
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

-- The list opens newest first; a descending index lets the first rows come
-- back without sorting the whole archive.
CREATE DESCENDING INDEX IX_Message_IdxTbl_Date_D ON Message_IdxTbl (Message_Date);

-- Registration always writes both rows; the outer join still lists a message
-- whose raw row is missing, so that it can be seen and deleted.
CREATE VIEW MAIL_VIEW (MESSAGE_ID, MESSAGE_DATE, ACCOUNT_KEY, SENDER_NAME, SENDER_ADDRESS,
                       RECIEVE_NAME, RECIEVE_ADDRESS, MESSAGE_SUBJECT, MESSAGE_FILENAME, MAILBODY)
AS SELECT i.Message_ID, i.Message_Date, i.Account_Key, i.Sender_Name, i.Sender_Address,
          i.Recieve_Name, i.Recieve_Address, i.Message_Subject, d.Message_FileName, i.MailBody
   FROM Message_IdxTbl i
   LEFT JOIN Message_DatTBL d
     ON d.Message_ID = i.Message_ID AND d.Message_Date = i.Message_Date;
