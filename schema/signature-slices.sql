-- Body search by signature bit, for archives with many messages: instead of
-- reading every row's signature, a search reads, per signature bit its
-- keywords need, which messages have it, and then reads only those.
--
-- Every message has a number, given when its index row is written and given
-- anew whenever the row is changed (a changed body has another signature).
-- For each complete block of 1024 numbers, Sig_Slice holds one row per
-- signature bit with the bitmap of the block's members that have it, and
-- Sig_Block the members' days, so that members outside a search's dates are
-- not read. A number waits in Sig_Pending until a block that includes it
-- has been built; a search reads the waiting messages in full. Deleted and
-- renumbered messages leave stale bits behind, which can only let a search
-- read a message that then does not match.
--
-- The triggers number the rows, so that every writer keeps the blocks
-- true, also one that does not know of them. Run after archive.sql (with
-- isql-fb: it changes the statement terminator for the triggers).

ALTER TABLE Message_IdxTbl ADD Msg_No BIGINT;
CREATE SEQUENCE Msg_No_Seq;
CREATE UNIQUE ASCENDING INDEX IX_Idx_Msg_No ON Message_IdxTbl (Msg_No);

CREATE TABLE Sig_Pending (
  Msg_No BIGINT NOT NULL,
  CONSTRAINT PK_Sig_Pending PRIMARY KEY (Msg_No)
);
-- Days: three characters per member (days since 1970-01-01, six bits each
-- above 0x40, low bits first); a number no message kept has day 0.
CREATE TABLE Sig_Block (
  Block_No INTEGER NOT NULL,
  Days     VARCHAR(3072) CHARACTER SET OCTETS NOT NULL,
  CONSTRAINT PK_Sig_Block PRIMARY KEY (Block_No)
);
-- Members: member m of the block is bit m % 6 of byte m / 6 (six bits per
-- byte above 0x40, as the signature). A bit no member has has no row.
CREATE TABLE Sig_Slice (
  Bit_No   SMALLINT NOT NULL,
  Block_No INTEGER NOT NULL,
  Members  VARCHAR(171) CHARACTER SET OCTETS NOT NULL,
  CONSTRAINT PK_Sig_Slice PRIMARY KEY (Bit_No, Block_No)
);

-- A search's candidates and the keys of its matches, per connection.
CREATE GLOBAL TEMPORARY TABLE Search_Cand (
  Msg_No BIGINT NOT NULL
) ON COMMIT PRESERVE ROWS;
CREATE GLOBAL TEMPORARY TABLE Search_Hit (
  Message_ID   VARCHAR(256) NOT NULL,
  Message_Date TIMESTAMP NOT NULL
) ON COMMIT PRESERVE ROWS;

SET TERM ^ ;
CREATE TRIGGER Message_IdxTbl_Numbering FOR Message_IdxTbl ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF ((INSERTING AND NEW.Msg_No IS NULL) OR (UPDATING AND NEW.Msg_No IS NOT DISTINCT FROM OLD.Msg_No)) THEN
    NEW.Msg_No = NEXT VALUE FOR Msg_No_Seq;
END^
CREATE TRIGGER Message_IdxTbl_Pending FOR Message_IdxTbl ACTIVE AFTER INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (NEW.Msg_No IS NOT NULL AND (INSERTING OR NEW.Msg_No IS DISTINCT FROM OLD.Msg_No)) THEN
    INSERT INTO Sig_Pending (Msg_No) VALUES (NEW.Msg_No);
END^
SET TERM ; ^
