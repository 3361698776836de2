-- Indexes and triggers added after the first databases were made. The script runs on every start
-- as well, so it only adds what is missing.

-- The order lists join every order with its steps of one type: without this index SQLite
-- searches the steps by type alone, once per order, and a list of thousands times out.
CREATE INDEX IF NOT EXISTS Order_Details_Key_3 ON Order_Details (Order_id, TransType);

-- An order's vouchers: its paid total is summed from them whenever it is written.
CREATE INDEX IF NOT EXISTS Vouchers_Key_4 ON Vouchers (Order_id);

-- What each order was paid in cash, in ten-thousandths: its collect vouchers less its outlay
-- vouchers, deleted ones left out, each amount taken to four decimals first.
CREATE VIEW IF NOT EXISTS OrderCashPaid AS
SELECT Order_id, SUM(CAST(ROUND(COALESCE(Credits, 0) * 10000) AS INTEGER)
                     - CAST(ROUND(COALESCE(Debits, 0) * 10000) AS INTEGER)) AS Units
FROM Vouchers WHERE Pay_method = 0 AND Deleted = 0 AND Voucher_type IN (0, 1) GROUP BY Order_id;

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
