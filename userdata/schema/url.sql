-- Bookmark database: a page's title and address, one row per address.
-- Text columns hold up to 255 characters; empty and missing values are allowed.
-- Titles sort and compare without regard to case.
-- Rows are short and a title search reads one row here and one there all over the table:
-- large pages hold many of them, so a search reads far fewer pages.
PRAGMA page_size = 65536;
CREATE TABLE tURL (
    Title VARCHAR(255) COLLATE NOCASE CHECK (length(Title) <= 255),
    URL VARCHAR(255) CHECK (length(URL) <= 255)
);
-- A page is bookmarked once; a second row for the same address is refused.
CREATE UNIQUE INDEX tURL_URL ON tURL (URL);

-- Search index of Title: trigrams of the text, kept true by triggers for every writer. It only
-- names the rows that hold every trigram of a search; the search pattern decides each one.
CREATE VIRTUAL TABLE "tURL_Title_fts" USING fts5("Title", content='tURL', content_rowid='rowid',
    tokenize='trigram', detail='none', columnsize=0);
CREATE TRIGGER "tURL_Title_fts_insert" AFTER INSERT ON "tURL" BEGIN
    INSERT INTO "tURL_Title_fts"(rowid, "Title") VALUES (new.rowid, new."Title");
END;
CREATE TRIGGER "tURL_Title_fts_delete" AFTER DELETE ON "tURL" BEGIN
    INSERT INTO "tURL_Title_fts"("tURL_Title_fts", rowid, "Title") VALUES ('delete', old.rowid, old."Title");
END;
CREATE TRIGGER "tURL_Title_fts_update" AFTER UPDATE ON "tURL" BEGIN
    INSERT INTO "tURL_Title_fts"("tURL_Title_fts", rowid, "Title") VALUES ('delete', old.rowid, old."Title");
    INSERT INTO "tURL_Title_fts"(rowid, "Title") VALUES (new.rowid, new."Title");
END;
