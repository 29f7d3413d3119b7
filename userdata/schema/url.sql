-- Bookmark database: a page's title and address, one row per address.
-- Text columns hold up to 255 characters; empty and missing values are allowed.
-- Titles sort and compare without regard to case.
CREATE TABLE tURL (
    Title VARCHAR(255) COLLATE NOCASE CHECK (length(Title) <= 255),
    URL VARCHAR(255) CHECK (length(URL) <= 255)
);
-- A page is bookmarked once; a second row for the same address is refused.
CREATE UNIQUE INDEX tURL_URL ON tURL (URL);
