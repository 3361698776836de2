-- Indexes, tables and triggers added after the first databases were made. The script runs on every start
-- as well, so it only adds what is missing.

-- The order lists join every order with its steps of one type: without this index SQLite
-- searches the steps by type alone, once per order, and a list of thousands times out.
CREATE INDEX IF NOT EXISTS Order_Details_Key_3 ON Order_Details (Order_id, TransType);

-- The largest number each listed key has ever been given. A new key comes after it as well as
-- after the keys stored, so that a number given once is never given again, even after its row
-- was deleted: an order's number stands on its printed receipt and label. The mark only rises.
CREATE TABLE IF NOT EXISTS KeyMarks (
    Table_name VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Table_name) <= 50),
    Field_name VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Field_name) <= 50),
    Last_key   Integer NOT NULL DEFAULT 0,
    PRIMARY KEY (Table_name, Field_name)
) WITHOUT ROWID;

INSERT INTO KeyMarks (Table_name, Field_name, Last_key)
SELECT 'Orders', 'Order_id', (SELECT COALESCE(MAX(Order_id), 0) FROM Orders)
WHERE NOT EXISTS (SELECT 1 FROM KeyMarks WHERE Table_name = 'Orders' AND Field_name = 'Order_id');

CREATE TRIGGER IF NOT EXISTS Orders_MarkNumber AFTER INSERT ON Orders
BEGIN
    UPDATE KeyMarks SET Last_key = new.Order_id
    WHERE Table_name = 'Orders' AND Field_name = 'Order_id' AND Last_key < new.Order_id;
END;

CREATE TRIGGER IF NOT EXISTS Orders_MarkChangedNumber AFTER UPDATE OF Order_id ON Orders
BEGIN
    UPDATE KeyMarks SET Last_key = new.Order_id
    WHERE Table_name = 'Orders' AND Field_name = 'Order_id' AND Last_key < new.Order_id;
END;

CREATE TRIGGER IF NOT EXISTS KeyMarks_OnlyRise BEFORE UPDATE OF Last_key ON KeyMarks
WHEN new.Last_key < old.Last_key
BEGIN
    SELECT RAISE(ABORT, 'A number once given is never given again: its mark cannot go back');
END;

CREATE TRIGGER IF NOT EXISTS KeyMarks_NoLowerCopy BEFORE INSERT ON KeyMarks
WHEN EXISTS (SELECT 1 FROM KeyMarks WHERE Table_name = new.Table_name AND Field_name = new.Field_name
             AND Last_key > new.Last_key)
BEGIN
    SELECT RAISE(ABORT, 'A number once given is never given again: its mark cannot go back');
END;

CREATE TRIGGER IF NOT EXISTS KeyMarks_Stay BEFORE DELETE ON KeyMarks
BEGIN
    SELECT RAISE(ABORT, 'A number once given is never given again: its mark cannot be removed');
END;

-- An order's vouchers: its paid total is summed from them whenever it is written.
CREATE INDEX IF NOT EXISTS Vouchers_Key_4 ON Vouchers (Order_id);

-- A voucher books on its order's centre (the voucher methods check it), so an order that has
-- vouchers keeps its centre: moved alone, it would leave its payments on the old centre's account.
CREATE TRIGGER IF NOT EXISTS Orders_KeepCentreOfVouchers BEFORE UPDATE OF Center_id ON Orders
WHEN NEW.Center_id IS NOT OLD.Center_id
     AND EXISTS (SELECT 1 FROM Vouchers WHERE Order_id = OLD.Order_id AND Deleted = 0)
BEGIN
    SELECT RAISE(ABORT, 'An order that has vouchers keeps its centre: its vouchers are booked on it.');
END;

-- What each order was paid in cash, in ten-thousandths: its collect vouchers less its outlay
-- vouchers, deleted ones left out, each amount taken to four decimals first. The plus keeps the
-- voucher type out of the index search: as a search key the IN list is a temporary table built
-- anew for every use, and the triggers below use the view on every insert into Orders. Made
-- anew on every start, so that a database of an older build takes this text.
DROP VIEW IF EXISTS OrderCashPaid;
CREATE VIEW OrderCashPaid AS
SELECT Order_id, SUM(CAST(ROUND(COALESCE(Credits, 0) * 10000) AS INTEGER)
                     - CAST(ROUND(COALESCE(Debits, 0) * 10000) AS INTEGER)) AS Units
FROM Vouchers WHERE Pay_method = 0 AND Deleted = 0 AND +Voucher_type IN (0, 1) GROUP BY Order_id;

-- An order's paid total (Orders.Credits) is that sum. Whoever writes the column writes it; the
-- server rewrites it after every voucher it saves or deletes.
CREATE TRIGGER IF NOT EXISTS Orders_PaidTotal_Insert BEFORE INSERT ON Orders
WHEN CAST(ROUND(COALESCE(NEW.Credits, 0) * 10000) AS INTEGER)
     <> COALESCE((SELECT Units FROM OrderCashPaid WHERE Order_id = NEW.Order_id), 0)
BEGIN
    SELECT RAISE(ABORT, 'Orders.Credits is the paid total of the order: what its cash vouchers paid.');
END;
CREATE TRIGGER IF NOT EXISTS Orders_PaidTotal_Update BEFORE UPDATE OF Credits ON Orders
WHEN CAST(ROUND(COALESCE(NEW.Credits, 0) * 10000) AS INTEGER)
     <> COALESCE((SELECT Units FROM OrderCashPaid WHERE Order_id = NEW.Order_id), 0)
BEGIN
    SELECT RAISE(ABORT, 'Orders.Credits is the paid total of the order: what its cash vouchers paid.');
END;

-- The cash of each day, in ten-thousandths: what the cash vouchers of that day brought in less
-- what they took out, each amount taken to four decimals first. User_id 0 holds the whole box,
-- every other row one user's own. The cash check reads a user's cash up to a day from these rows
-- instead of summing every voucher the user ever wrote; the triggers below keep them equal to
-- the vouchers, whoever writes those.
CREATE TABLE IF NOT EXISTS CashDays (
    User_id      Integer NOT NULL,
    Voucher_date Integer NOT NULL,
    Units        Integer NOT NULL DEFAULT 0,
    PRIMARY KEY (User_id, Voucher_date)
) WITHOUT ROWID;

-- Filled from the vouchers when the table is new: once a cash voucher exists, so does its day.
INSERT INTO CashDays (User_id, Voucher_date, Units)
SELECT Box, Voucher_date, SUM(Units) FROM (
    SELECT 0 AS Box, Voucher_date, CAST(ROUND(COALESCE(Credits, 0) * 10000) AS INTEGER)
                                   - CAST(ROUND(COALESCE(Debits, 0) * 10000) AS INTEGER) AS Units
    FROM Vouchers
    WHERE Pay_method = 0 AND Deleted = 0 AND Voucher_type IN (0, 1, 3, 4) AND Voucher_date IS NOT NULL
    UNION ALL
    SELECT User_id, Voucher_date, CAST(ROUND(COALESCE(Credits, 0) * 10000) AS INTEGER)
                                  - CAST(ROUND(COALESCE(Debits, 0) * 10000) AS INTEGER)
    FROM Vouchers
    WHERE Pay_method = 0 AND Deleted = 0 AND Voucher_type IN (0, 1, 3, 4) AND Voucher_date IS NOT NULL
          AND User_id > 0)
WHERE NOT EXISTS (SELECT 1 FROM CashDays)
GROUP BY Box, Voucher_date;

CREATE TRIGGER IF NOT EXISTS Vouchers_CashDays_Insert AFTER INSERT ON Vouchers
WHEN NEW.Pay_method = 0 AND NEW.Deleted = 0 AND NEW.Voucher_type IN (0, 1, 3, 4) AND NEW.Voucher_date IS NOT NULL
BEGIN
    INSERT INTO CashDays (User_id, Voucher_date, Units)
    SELECT Box, NEW.Voucher_date, CAST(ROUND(COALESCE(NEW.Credits, 0) * 10000) AS INTEGER)
                                  - CAST(ROUND(COALESCE(NEW.Debits, 0) * 10000) AS INTEGER)
    FROM (SELECT 0 AS Box UNION ALL SELECT NEW.User_id WHERE NEW.User_id > 0)
    WHERE true
    ON CONFLICT (User_id, Voucher_date) DO UPDATE SET Units = Units + excluded.Units;
END;

CREATE TRIGGER IF NOT EXISTS Vouchers_CashDays_Delete AFTER DELETE ON Vouchers
WHEN OLD.Pay_method = 0 AND OLD.Deleted = 0 AND OLD.Voucher_type IN (0, 1, 3, 4) AND OLD.Voucher_date IS NOT NULL
BEGIN
    UPDATE CashDays SET Units = Units - (CAST(ROUND(COALESCE(OLD.Credits, 0) * 10000) AS INTEGER)
                                         - CAST(ROUND(COALESCE(OLD.Debits, 0) * 10000) AS INTEGER))
    WHERE Voucher_date = OLD.Voucher_date AND (User_id = 0 OR (OLD.User_id > 0 AND User_id = OLD.User_id));
END;

CREATE TRIGGER IF NOT EXISTS Vouchers_CashDays_UpdateOld AFTER UPDATE ON Vouchers
WHEN OLD.Pay_method = 0 AND OLD.Deleted = 0 AND OLD.Voucher_type IN (0, 1, 3, 4) AND OLD.Voucher_date IS NOT NULL
BEGIN
    UPDATE CashDays SET Units = Units - (CAST(ROUND(COALESCE(OLD.Credits, 0) * 10000) AS INTEGER)
                                         - CAST(ROUND(COALESCE(OLD.Debits, 0) * 10000) AS INTEGER))
    WHERE Voucher_date = OLD.Voucher_date AND (User_id = 0 OR (OLD.User_id > 0 AND User_id = OLD.User_id));
END;

CREATE TRIGGER IF NOT EXISTS Vouchers_CashDays_UpdateNew AFTER UPDATE ON Vouchers
WHEN NEW.Pay_method = 0 AND NEW.Deleted = 0 AND NEW.Voucher_type IN (0, 1, 3, 4) AND NEW.Voucher_date IS NOT NULL
BEGIN
    INSERT INTO CashDays (User_id, Voucher_date, Units)
    SELECT Box, NEW.Voucher_date, CAST(ROUND(COALESCE(NEW.Credits, 0) * 10000) AS INTEGER)
                                  - CAST(ROUND(COALESCE(NEW.Debits, 0) * 10000) AS INTEGER)
    FROM (SELECT 0 AS Box UNION ALL SELECT NEW.User_id WHERE NEW.User_id > 0)
    WHERE true
    ON CONFLICT (User_id, Voucher_date) DO UPDATE SET Units = Units + excluded.Units;
END;
