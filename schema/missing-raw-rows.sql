-- The index rows that have no raw row. The list ordered by file name reads
-- the rows with a raw row through the raw table's file-name indexes and
-- puts the others after them; without this table finding those few means
-- reading every index row. The triggers keep it for every writer, also one
-- that does not know of it. A row here whose raw row has come back (two
-- writers at once) is harmless: the list still checks for the raw row.
-- Run after archive.sql (with isql-fb: it changes the statement terminator
-- for the triggers).

CREATE TABLE Raw_Missing (
  Message_ID   VARCHAR(256) NOT NULL,
  Message_Date TIMESTAMP NOT NULL,
  CONSTRAINT PK_Raw_Missing PRIMARY KEY (Message_ID, Message_Date)
);

SET TERM ^ ;
CREATE TRIGGER Message_IdxTbl_Raw_Missing FOR Message_IdxTbl ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1 AS
BEGIN
  IF (NOT INSERTING AND (DELETING OR NEW.Message_ID IS DISTINCT FROM OLD.Message_ID
                         OR NEW.Message_Date IS DISTINCT FROM OLD.Message_Date)) THEN
    DELETE FROM Raw_Missing WHERE Message_ID = OLD.Message_ID AND Message_Date = OLD.Message_Date;
  IF (NOT DELETING) THEN
    IF (NOT EXISTS (SELECT 1 FROM Message_DatTBL d WHERE d.Message_ID = NEW.Message_ID
                    AND d.Message_Date = NEW.Message_Date)) THEN
      UPDATE OR INSERT INTO Raw_Missing (Message_ID, Message_Date) VALUES (NEW.Message_ID, NEW.Message_Date)
        MATCHING (Message_ID, Message_Date);
END^
CREATE TRIGGER Message_DatTBL_Raw_Missing FOR Message_DatTBL ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS
BEGIN
  IF (NOT INSERTING AND (DELETING OR NEW.Message_ID IS DISTINCT FROM OLD.Message_ID
                         OR NEW.Message_Date IS DISTINCT FROM OLD.Message_Date)) THEN
    IF (EXISTS (SELECT 1 FROM Message_IdxTbl i WHERE i.Message_ID = OLD.Message_ID
                AND i.Message_Date = OLD.Message_Date)) THEN
      UPDATE OR INSERT INTO Raw_Missing (Message_ID, Message_Date) VALUES (OLD.Message_ID, OLD.Message_Date)
        MATCHING (Message_ID, Message_Date);
  IF (NOT DELETING) THEN
    DELETE FROM Raw_Missing WHERE Message_ID = NEW.Message_ID AND Message_Date = NEW.Message_Date;
END^
SET TERM ; ^
