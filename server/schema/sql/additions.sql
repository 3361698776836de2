-- Indexes added after the first databases were made. The script runs on every start as well,
-- so it only adds what is missing.

-- The order lists join every order with its steps of one type: without this index SQLite
-- searches the steps by type alone, once per order, and a list of thousands times out.
CREATE INDEX IF NOT EXISTS Order_Details_Key_3 ON Order_Details (Order_id, TransType);
